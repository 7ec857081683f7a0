#!/bin/bash
# One short game with the real program in a real window: a new game, then
# X takes the top row while O answers in the middle row (X's win), then the
# close box. The program is started as the given command, so
# a tool can wrap it; exits with that command's status.
# Usage: play_game.sh WINDOW_WAIT EXIT_WAIT COMMAND [ARG...] (waits in seconds)
set -eu
window_wait=$1
exit_wait=$2
shift 2
. "$(dirname "$0")/../shell/lib.sh"
build_facts
session_init
session_x

"$@" &
SESSION_APP_PID=$!
win=$(SESSION_WINDOW_WAIT=$window_wait session_wait_window) || { echo "no game window" >&2; exit 1; }

session_click "$win" new-game r1c1 r2c1 r1c2 r2c2 r1c3
wmctrl -i -c "$win"

session_wait_exit "$exit_wait" || { echo "the program did not exit" >&2; exit 1; }
exit "$SESSION_APP_STATUS"
