#!/bin/bash
# Builds the packages a second time, in another tree and with another umask,
# time zone and locale, and without the tests (nocheck), and wants the source
# package and every .deb byte for byte as in the first build, with the
# changelog's date as the newest in it.
# Usage: reproducible_test.sh SOURCE_DIR FIRST_PACKAGE_DIR SECOND_PACKAGE_DIR
set -eu
src=$1
first=$2
second=$3
. "$(dirname "$0")/../../shell/lib.sh"

# The second build also says nocheck: it must run no test, and the tests
# must leave no mark on what the first build packaged.
(umask 0002 && TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 DEB_BUILD_OPTIONS=nocheck \
    "$src/scripts/build-package" "$second/deeper") >/dev/null 2>&1
second=$second/deeper
! grep -E 'tests passed|Test +#' "$second/build.log" || fail "DEB_BUILD_OPTIONS=nocheck ran tests"
cd "$first"
debs=(*.deb)
for source in *.dsc *.tar.xz; do
    cmp "$source" "$second/$source" || fail "$source differs between the two builds"
done
for deb in "${debs[@]}"; do
    [ -f "$second/$deb" ] || fail "the second build made no $deb"
    if ! cmp "$deb" "$second/$deb"; then
        # Which files differ, for the log.
        work=$(mktemp -d)
        dpkg-deb -R "$deb" "$work/first" && dpkg-deb -R "$second/$deb" "$work/second"
        diff -r "$work/first" "$work/second" || true
        rm -rf "$work"
        fail "$deb differs between the two builds"
    fi
    sha256sum "$deb"
done

# Files made by the build are dated as the changelog's newest entry, as
# Debian's builders date them (SOURCE_DATE_EPOCH), none later.
epoch=$(dpkg-parsechangelog -l "$first/tictactoe/debian/changelog" -S Timestamp)
newest=$(dpkg-deb --fsys-tarfile "${debs[0]}" | TZ=UTC tar -t -v --full-time -f - \
    | awk '{print $4 " " $5}' | sort | tail -n 1)
[ "$(date -u -d "$newest UTC" +%s)" -eq "$epoch" ] \
    || fail "the newest file of the package is dated $newest UTC, the changelog $(date -u -d "@$epoch" '+%F %T')"
echo "newest file dated $newest UTC, the changelog's newest entry"
echo "ok: ${#debs[@]} packages identical"
