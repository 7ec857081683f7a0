#!/bin/bash
# The packaged program's hardening, as hardening-check reads it from the
# binary, and as blhc reads it from the build log, for what the binary cannot
# show: every compile and link line must carry dpkg-buildflags' flags.
# Usage: hardening_test.sh PACKAGE_DIR   (what scripts/build-package made)
set -eu
dir=$1
. "$(dirname "$0")/../../shell/lib.sh"

deb=$(ls "$dir"/tictactoe_*.deb)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg -x "$deb" "$work"
program=$work/usr/games/tictactoe
hardening-check "$program" || true

skip=()
cpu=$(dpkg-architecture -qDEB_HOST_ARCH_CPU)
case $cpu in
amd64|i386)
    # ld marks a program for CET only when every object it links is marked.
    # Debian's C start files are not (on Debian 12 nor 13), so no program
    # linked here can be; the game's own objects must be.
    start=$(c++ -print-file-name=Scrt1.o)
    if ! readelf -n "$start" | grep -q 'x86 feature: IBT, SHSTK'; then
        echo "CET: $start is not marked for it; checking the game's own objects instead"
        skip+=(--nocfprotection)
        count=0
        while IFS= read -r -d '' object; do
            readelf -n "$object" | grep -q 'x86 feature: IBT, SHSTK' || fail "$object is not compiled for CET"
            count=$((count + 1))
        done < <(find "$dir/tictactoe" -name '*.o' -print0)
        [ "$count" -gt 0 ] || fail "no object files in $dir/tictactoe"
        echo "CET: all $count objects are marked"
    fi ;;
*) skip+=(--nocfprotection) ;;
esac
if [ "$cpu" != arm64 ] && hardening-check --help 2>&1 | grep -q -- --nobranchprotection; then
    skip+=(--nobranchprotection)
fi
# glibc can check only the calls whose buffer size is known when they are
# compiled; the game's one such call, Qt's inline memmove in QList, learns
# its size at run time, so the binary holds no checked call for
# hardening-check to find. blhc sees _FORTIFY_SOURCE on every compile line.
skip+=(--nofortify)

hardening-check --quiet "${skip[@]}" "$program" || fail "hardening-check ${skip[*]}"
blhc --all --debian "$dir/build.log" || fail "blhc: flags missing from the build log"
echo "ok"
