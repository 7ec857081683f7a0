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
win=$(session_wait_window) || { echo "no window appeared" >&2; cat "$SESSION_TMP/app.log" >&2; exit 1; }

# The window fits its client area to the frame once framed; allow it a moment.
for _ in $(seq 40); do
    geometry=$(session_outer_geometry "$win")
    [ "$geometry" = "171 133 562 480" ] && break
    sleep 0.05
done
echo "outer frame: $geometry"
[ "$geometry" = "171 133 562 480" ] || { echo "expected outer frame 171 133 562 480" >&2; exit 1; }

# A game in progress: "Start new Game", then X in the centre.
session_click "$win" 180 396
session_click "$win" 264 212
sleep 0.2

case $how in
close-button) session_click "$win" 348 396 ;;
close-box) wmctrl -i -c "$win" ;;
*) echo "unknown way to close: $how" >&2; exit 2 ;;
esac

session_wait_exit 10 || { echo "program did not exit" >&2; exit 1; }
echo "exit status: $SESSION_APP_STATUS"
[ "$SESSION_APP_STATUS" -eq 0 ] || { cat "$SESSION_TMP/app.log" >&2; exit 1; }
