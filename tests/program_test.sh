#!/bin/bash
# The real program in a real window: it starts, shows its window where the
# form places it, plays, and exits with status 0 through "Close" and through
# the close box. Usage: program_test.sh PROGRAM close-button|close-box
set -eu
program=$1
how=$2
. "$(dirname "$0")/xsession.sh"

"$program" >"$XS_TMP/app.log" 2>&1 &
XS_APP_PID=$!
win=$(xsession_wait_window) || { echo "no window appeared" >&2; cat "$XS_TMP/app.log" >&2; exit 1; }

# The window fits its client area to the frame once framed; allow it a moment.
for _ in $(seq 40); do
    geometry=$(xsession_outer_geometry "$win")
    [ "$geometry" = "171 133 562 480" ] && break
    sleep 0.05
done
echo "outer frame: $geometry"
[ "$geometry" = "171 133 562 480" ] || { echo "expected outer frame 171 133 562 480" >&2; exit 1; }

# A game in progress: "Start new Game", then X in the centre.
xsession_click "$win" 180 396
xsession_click "$win" 264 212
sleep 0.2

case $how in
close-button) xsession_click "$win" 348 396 ;;
close-box) wmctrl -i -c "$win" ;;
*) echo "unknown way to close: $how" >&2; exit 2 ;;
esac

xsession_wait_exit 10 || { echo "program did not exit" >&2; exit 1; }
echo "exit status: $XS_APP_STATUS"
[ "$XS_APP_STATUS" -eq 0 ] || { cat "$XS_TMP/app.log" >&2; exit 1; }
