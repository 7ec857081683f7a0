#!/bin/bash
# Real hands on the real window: pointer events from the X server itself, as
# a mouse makes them, timed by the server and judged by Qt's own double-click
# detection.
#   - a double click on a free cell is one move and opens no message;
#   - a double click on a taken cell opens one message;
#   - a press that wobbles a few pixels before its release is still a click;
#   - a press dragged from one cell onto another is no move.
# Usage: program_hands.sh PROGRAM
set -eu
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../shell/lib.sh"
build_facts
session_init
session_x
session_atspi
session_start "$program"
win=$(session_wait_window) || fail "no game window"

# Waits for the window to show BOARD|STATUS|MESSAGES (atspi_game.py show).
expect() {
    local want="$1|$2|$3" what=$4
    session_wait_for '[ "$("$here/atspi_game.py" show)" = "$want" ]' 10 \
        || fail "$what: after 10 s the window shows \"$("$here/atspi_game.py" show)\", expected \"$want\""
    echo "ok: $what"
}

# Presses at the named point moved by DX,DY, and releases at the point NAME2
# moved by DX2,DY2.
press_release() {
    # shellcheck disable=SC2046
    xdotool mousemove $(session_point "$win" "$1" "$2" "$3") mousedown 1 \
        mousemove $(session_point "$win" "$4" "$5" "$6") mouseup 1
}

double_click() {
    # shellcheck disable=SC2046
    xdotool mousemove $(session_point "$win" "$1") click --repeat 2 --delay 80 1
}

session_click "$win" new-game
x_turn=${TICTACTOE_TEXTS[x_turn]} o_turn=${TICTACTOE_TEXTS[o_turn]}
expect "         " "$x_turn" 0 "a new game"

# X events reach the program in order, so once the click after a double
# click has shown, the double click's second press has been handled: had it
# opened a message, that click would have met a blocked window.
double_click r2c2
session_click "$win" r1c1
expect "O   X    " "$x_turn" 0 "a double click on a free cell is one move"

double_click r2c2
expect "O   X    " "$x_turn" 1 "a double click on a taken cell opens one message"
# The message holds the focus.
xdotool key Return
session_click "$win" r3c3
expect "O   X   X" "$o_turn" 0 "no second message after it"

press_release r1c3 0 0 r1c3 3 -2
expect "O O X   X" "$x_turn" 0 "a press that wobbles is a click"

press_release r3c1 0 0 r3c2 0 0
press_release r2c1 0 0 r2c1 0 0
expect "O OXX   X" "$o_turn" 0 "a press dragged onto another cell is no move"

session_click "$win" close
session_wait_exit 10 || fail "the program did not exit"
[ "$SESSION_APP_STATUS" -eq 0 ] || fail "exit status $SESSION_APP_STATUS"
echo "hands: ok"
