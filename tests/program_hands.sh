#!/bin/bash
# Real hands on the real window: events from the X server itself, as a mouse
# or a keyboard makes them. With the mouse, timed by the server and judged by
# Qt's own double-click detection:
#   - a double click on a free cell is one move and opens no message;
#   - a double click on a taken cell opens one message;
#   - a press that wobbles a few pixels before its release is still a click;
#   - a press dragged from one cell onto another is no move.
# With the keys alone, no pointer at all:
#   - Tab moves between the two buttons, Space and Return press the focused one;
#   - the digits of the main row and those of the keypad (Num Lock on) play
#     the cells the build's facts give them, each one move;
#   - a key on a taken cell is refused once, and keys pressed while the
#     message is open never reach the board;
#   - a key on a greyed cell does nothing; a key held down until it repeats
#     is one move.
# Usage: program_hands.sh PROGRAM mouse|keys
set -eu
program=$1
hands=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../shell/lib.sh"
build_facts
session_init
session_x
session_atspi
session_start "$program"
win=$(session_wait_window) || fail "no game window"
x_turn=${TICTACTOE_TEXTS[x_turn]} o_turn=${TICTACTOE_TEXTS[o_turn]}
x_won=${TICTACTOE_TEXTS[x_won]} o_won=${TICTACTOE_TEXTS[o_won]}

# Waits for the window to show BOARD|STATUS with MESSAGES refusal messages
# open (atspi_game.py show, which gives each message's text). What the
# window shows instead, or why it cannot be read, is said once, at the end
# of the wait.
expect() {
    local want="$1|$2|" what=$4 shown i
    for ((i = 0; i < $3; i++)); do
        [ "$i" -eq 0 ] || want="$want + "
        want="$want${TICTACTOE_TEXTS[refusal]}"
    done
    if ! session_wait_for '[ "$("$here/atspi_game.py" show 2>/dev/null)" = "$want" ]' 10; then
        shown=$("$here/atspi_game.py" show 2>&1) \
            || fail "$what: after 10 s the window cannot be read: $shown"
        fail "$what: after 10 s the window shows \"$shown\", expected \"$want\""
    fi
    echo "ok: $what"
}

# The keys that play the named cells, on the main row or the keypad, as
# xdotool names them, in one line.
cell_keys() {
    local where=$1 cell keys=()
    shift
    for cell; do
        case $where in
        main-row) keys+=("${TICTACTOE_MAIN_ROW_KEYS[$cell]}") ;;
        keypad) keys+=("KP_${TICTACTOE_KEYPAD_KEYS[$cell]}") ;;
        esac
    done
    echo "${keys[*]}"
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

mouse() {
    session_click "$win" new-game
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
}

keys() {
    local k
    # Before any game every cell is greyed; its key does nothing.
    k=$(cell_keys main-row r2c2)
    xdotool key "$k"
    expect "$(printf '%s' "${TICTACTOE_TEXTS[cell_design]}"{,,,,,,,,})" "${TICTACTOE_TEXTS[status_design]}" 0 \
        "r2c2's key ($k) before the first game does nothing"
    # The new-game button holds the focus; Tab goes to the close button and
    # back.
    xdotool key Tab Tab space
    expect "         " "$x_turn" 0 "Tab twice and Space: a new game"

    # shellcheck disable=SC2086 # one word a key
    {
        k=$(cell_keys main-row r1c1 r2c1 r1c2 r2c2)
        xdotool key $k
        expect "XX OO    " "$x_turn" 0 "main row $k: r1c1 r2c1 r1c2 r2c2"
        k=$(cell_keys main-row r2c1)
        xdotool key $k
        expect "XX OO    " "$x_turn" 1 "the key of the taken r2c1 ($k) opens one message"
        # The message holds the focus; what is typed meanwhile is its own.
        k=$(cell_keys main-row r1c3 r3c3 r2c3)
        xdotool key $k
        expect "XX OO    " "$x_turn" 1 "keys behind the message: $k"
        xdotool key Return
        k=$(cell_keys main-row r1c3)
        xdotool key $k
        expect "XXXOO    " "$x_won" 0 "the message gone, r1c3's key ($k) wins the top row"
        k=$(cell_keys main-row r3c3 r3c1)
        xdotool key $k
        expect "XXXOO    " "$x_won" 0 "keys on greyed cells do nothing: $k"

        xdotool key Return
        expect "         " "$x_turn" 0 "Return: a new game"
        # xdotool sends a keypad digit as the keypad key that types it, so with
        # Num Lock on these are the bare keys.
        xdotool key Num_Lock
        k=$(cell_keys keypad r1c1 r2c2 r1c2 r3c1 r3c3)
        xdotool key $k
        expect "XX  O O X" "$o_turn" 0 "keypad $k: r1c1 r2c2 r1c2 r3c1 r3c3"
        k=$(cell_keys keypad r1c3)
        xdotool key $k
        expect "XXO O O X" "$o_won" 0 "r1c3's keypad key ($k) wins the rising diagonal"
    }

    xdotool key space
    # Held until the server repeats it: one move, and no refusal of the repeats.
    k=$(cell_keys main-row r2c2)
    xdotool keydown "$k" sleep 1.5 keyup "$k"
    expect "    X    " "$o_turn" 0 "r2c2's key ($k) held down is one move"

    xdotool key Tab Return
}

"$hands"
session_wait_exit 10 || fail "the program did not exit"
[ "$SESSION_APP_STATUS" -eq 0 ] || fail "exit status $SESSION_APP_STATUS"
echo "hands: ok"
