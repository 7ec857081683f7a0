#!/bin/sh
# Brings the build tree the tests run in up to date before any of them runs
# (every other test needs this one), so that none tests what an earlier
# build left: a build that fails stops the run here, with the build's own
# words, and CTest lists every other test as not run for want of it.
# Usage: build_up_to_date.sh BUILD_DIR
set -u
build=$1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if cmake --build "$build" --parallel >"$log" 2>&1; then
    echo "the build in $build is up to date"
    exit 0
fi
# The first errors say why; the progress lines around them and what follows
# them, make giving up, say nothing.
grep -v -E '^\[ *[0-9]+%\]' "$log" | grep -E -m 20 -B 2 -A 6 'error|Error' || tail -n 40 "$log"
echo "the build in $build failed, so no test ran: fix what it says above, then run the tests again"
exit 1
