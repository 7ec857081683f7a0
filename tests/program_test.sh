#!/bin/bash
# The real program in a real window: it starts, shows its window where the
# form places it, plays, and exits with status 0 through "Close" and through
# the close box. Usage: program_test.sh PROGRAM close-button|close-box
set -eu
program=$1
how=$2
. "$(dirname "$0")/session.sh"
session_init
session_x

session_start "$program"
win=$(session_wait_window) || session_fail "no window appeared"
geometry=$(session_designed_frame "$win")
echo "outer frame: $geometry"
[ "$geometry" = "$SESSION_DESIGNED_FRAME" ] || session_fail "expected outer frame $SESSION_DESIGNED_FRAME"

# A game in progress: "Start new Game", then X in the centre.
session_click "$win" 180 396
session_click "$win" 264 212
sleep 0.2

case $how in
close-button) session_click "$win" 348 396 ;;
close-box) wmctrl -i -c "$win" ;;
*) echo "unknown way to close: $how" >&2; exit 2 ;;
esac

session_wait_exit 10 || session_fail "program did not exit"
echo "exit status: $SESSION_APP_STATUS"
[ "$SESSION_APP_STATUS" -eq 0 ] || session_fail "exit status $SESSION_APP_STATUS"
