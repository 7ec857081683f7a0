#!/bin/bash
# The real program in a real window: it starts, shows its window where the
# form places it, plays, and exits with status 0 through the close button
# and through the close box. Usage: program_test.sh PROGRAM close-button|close-box
set -eu
program=$1
how=$2
. "$(dirname "$0")/../shell/lib.sh"
build_facts
session_init
session_x

session_start "$program"
win=$(session_wait_window) || fail "no game window"
geometry=$(session_wait_outer_frame "$win")
echo "outer frame: $geometry"
[ "$geometry" = "$TICTACTOE_OUTER_FRAME" ] || fail "the outer frame is $geometry, designed $TICTACTOE_OUTER_FRAME"

# A game in progress: a new game, then X in the centre.
session_click "$win" new-game r2c2
sleep 0.2

case $how in
close-button) session_click "$win" close ;;
close-box) wmctrl -i -c "$win" ;;
*) echo "unknown way to close: $how" >&2; exit 2 ;;
esac

session_wait_exit 10 || fail "program did not exit"
echo "exit status: $SESSION_APP_STATUS"
[ "$SESSION_APP_STATUS" -eq 0 ] || fail "exit status $SESSION_APP_STATUS"
