#!/bin/bash
# Each fault of the deliberately faulty program must be reported, by the
# right sanitizer, and must end the program with a failure status, under the
# same ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS as the rest of the suite.
# Usage: selfcheck.sh PROGRAM
set -u
program=$1
failed=0
while IFS='|' read -r mode expected; do
    output=$("$program" "$mode" 2>&1)
    status=$?
    if [ "$status" -eq 0 ]; then
        echo "FAIL $mode: exited with status 0" >&2
        failed=1
    elif ! grep -q -- "$expected" <<<"$output"; then
        echo "FAIL $mode: status $status but no \"$expected\" in:" >&2
        echo "$output" >&2
        failed=1
    else
        echo "ok   $mode: status $status, reported \"$expected\""
    fi
done <<'CASES'
leak|ERROR: LeakSanitizer: detected memory leaks
heap-overflow|ERROR: AddressSanitizer: heap-buffer-overflow
signed-overflow|runtime error: signed integer overflow
CASES
exit "$failed"
