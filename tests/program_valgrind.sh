#!/bin/bash
# The real program under valgrind's memcheck through start-up, a game and the
# close box: no memory error and no definite leak may be reported once the
# findings that system libraries own (valgrind.supp) are set aside.
# Usage: program_valgrind.sh PROGRAM SUPPRESSIONS
set -eu
program=$1
suppressions=$2
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# --child-silent-after-fork: with no session bus, libdbus forks to try to
# autolaunch one; that child runs only libdbus until it execs or exits.
status=0
"$(dirname "$0")/play_game.sh" 60 40 \
    valgrind --tool=memcheck --error-exitcode=97 --exit-on-first-error=no \
        --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
        --suppressions="$suppressions" --child-silent-after-fork=yes \
        --num-callers=40 --show-error-list=yes --log-file="$log" \
        "$program" || status=$?

grep -E 'ERROR SUMMARY|definitely lost:|used_suppression' "$log" | sed 's/^==[0-9]*== //' || true
summary=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log" | tail -n 1)
if [ "$status" -ne 0 ] || [ "${summary:-missing}" != 0 ]; then
    echo "exit status $status, errors: ${summary:-no summary}" >&2
    cat "$log" >&2
    exit 1
fi
echo "memcheck: no errors"
