#!/bin/bash
# A whole game with the real Orca screen reader, played by its own keys on a
# private X display with its own session and accessibility buses
# (orca_game.py says what is checked). ANNOUNCES is 1 where the toolkit
# announces status changes (Qt 6.8 and later).
# Usage: program_orca.sh PROGRAM ANNOUNCES
set -eu
program=$1
announces=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../shell/lib.sh"
session_own_pids "$0" "$@"
build_facts
session_init
session_x
session_atspi
log=${ORCA_DEBUG_LOG:-$SESSION_TMP/orca.debug}
session_orca "$log"

session_start "$program"
session_wait_window >/dev/null || fail "no game window"
status=0
"$here/orca_game.py" "$log" "$announces" || status=$?
if [ "$status" -ne 0 ]; then
    echo "--- what Orca said:" >&2
    grep -a 'SPEECH OUTPUT' "$log" | tail -n 40 >&2
    fail "orca_game.py ended with status $status"
fi
