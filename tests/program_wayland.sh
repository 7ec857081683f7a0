#!/bin/bash
# The real program as a native Wayland client, on a headless Weston
# compositor with no X server at all: its window carries the app id that
# names the desktop entry, the refusal message is tied to the game window, a
# game is played to a win through the accessibility bus, the board is read
# back from the compositor's own screenshot, and the close button ends the
# program with status 0.
# Usage: program_wayland.sh PROGRAM
set -eu
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../shell/lib.sh"
build_facts
session_init

# Under LeakSanitizer: Mesa's EGL, which Qt's Wayland platform starts, leaks
# in the driver it loads and unloads again before the leaks are counted, so
# only the frames below it, which the fast unwinder cannot reach, name it.
if [ -n "${LSAN_OPTIONS:-}" ]; then
    export LSAN_OPTIONS="$LSAN_OPTIONS:fast_unwind_on_malloc=0"
fi
session_wayland
session_atspi
[ -z "${DISPLAY:-}" ] || fail "DISPLAY is set"

# The protocol log shows what the program asks of the compositor.
session_start env WAYLAND_DEBUG=client "$program"
"$here/atspi_game.py" win || fail "the game through the accessibility bus"

requests=$(grep -o 'xdg_toplevel[@#][0-9]*\.set_[a-z_]*([^)]*)' "$SESSION_TMP/app.log" | sort -u)
echo "$requests"
title=${TICTACTOE_TEXTS[window]}
main=$(echo "$requests" | grep -F ".set_title(\"$title\")" | sed 's/\..*//') || true
[ -n "$main" ] || fail "no toplevel titled '$title'; the program's titles:" \
    "$(echo "$requests" | grep -o '\.set_title(.*)' | sed 's/^\.set_title//' | paste -sd ' ')"
echo "$requests" | grep -qxF "$main.set_app_id(\"$TICTACTOE_APP_ID\")" \
    || fail "the game window's app id is not the desktop entry's ($TICTACTOE_APP_ID)"
# The refusal message: a toplevel of its own whose parent is the game window.
echo "$requests" | grep -q "\.set_parent($main)$" || fail "the message is not a child of the game window"

(cd "$SESSION_TMP" && weston-screenshooter) || fail "weston-screenshooter"
shot=$(ls "$SESSION_TMP"/wayland-screenshot*.png)
/usr/bin/python3 "$here/pixels.py" won "$shot" "XXXOO    " || fail "the board as the compositor shows it"

"$here/atspi_game.py" close
session_wait_exit 10 || fail "the program did not exit"
echo "exit status: $SESSION_APP_STATUS"
[ "$SESSION_APP_STATUS" -eq 0 ] || fail "exit status $SESSION_APP_STATUS"
if grep -q 'qt.qpa.xcb\|DISPLAY' "$SESSION_TMP/app.log"; then
    fail "the program reached for X"
fi
