#!/bin/bash
# The computer as the other player in the real window, on a private X display
# with a window manager and an accessibility bus: real pointer clicks and
# real key events, the board read back through the bus and every outcome
# judged by the tests' rules model (computer_game.py says how).
#   games  by mouse, a game against each strength as O, two against normal;
#          by the main row's digits, a game against perfect as X
#   pause  without options no reply; presses and "Start new Game" during the
#          pause, the refusal with no reply after it and "Close" during the
#          pause, against the computer as O; the computer as X opening
#          every game, and again after "Start new Game" during its pause
# Each program ends by "Close" with status 0.
# Usage: program_computer.sh GROUP PROGRAM
set -eu
group=$1
program=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../shell/lib.sh"
build_facts
session_init
session_x
session_atspi

# Starts the program with the options (words), plays the scenario of
# computer_game.py with its arguments, and waits for the program to end.
against() {
    local options=$1 win points='' name
    shift
    # shellcheck disable=SC2086
    session_start "$program" $options
    win=$(session_wait_window) || fail "no game window with the options '$options'"
    for name in r1c1 r1c2 r1c3 r2c1 r2c2 r2c3 r3c1 r3c2 r3c3 new-game close; do
        points+="$name $(session_point "$win" "$name")"$'\n'
    done
    echo "--- ${options:-no options}: $*"
    "$here/computer_game.py" "$points" "$@" || fail "computer_game.py $* with the options '$options'"
    session_wait_exit 10 || fail "the program did not exit (options '$options')"
    [ "$SESSION_APP_STATUS" -eq 0 ] || fail "exit status $SESSION_APP_STATUS (options '$options')"
}

case $group in
games)
    against "--computer=O --level=easy" play mouse O easy 1
    against "--computer=O --level=normal" play mouse O normal 2
    against "--computer=O --level=perfect" play mouse O perfect 1
    against "--computer=X --level=perfect" play keys X perfect 1
    ;;
pause)
    against "" no-reply
    against "--computer=O --level=normal" pause
    against "--computer=X --level=easy" opening
    ;;
*)
    echo "unknown group: $group" >&2
    exit 2
    ;;
esac
echo "$group: ok"
