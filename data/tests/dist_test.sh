#!/bin/bash
# make dist's release tarball: written twice, with another umask, time zone
# and locale the second time, it is the same bytes; it is named by CMake's
# version, its checksum file checks, and it holds exactly the files git
# tracks at HEAD but those .gitattributes leaves out, under
# tictactoe-VERSION/, owned by root and dated by the commit. Outside a git checkout (a copied tree) there is nothing to make a
# release from: skipped, saying so.
# Usage: dist_test.sh SOURCE_DIR VERSION WORK_DIR
set -eu
src=$1
version=$2
work=$3
. "$(dirname "$0")/../../shell/lib.sh"
if ! git -C "$src" rev-parse --verify -q HEAD >/dev/null 2>&1; then
    echo "skipped: $src is not a git checkout, and a release is made from one"
    exit 77
fi
rm -rf "$work"
name=tictactoe-$version
first=$("$src/scripts/make-dist" "$work/first" 2>/dev/null)
second=$(cd / && umask 0077 && TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 "$src/scripts/make-dist" "$work/second" 2>/dev/null)
[ "$(basename "$first")" = "$name.tar.xz" ] || fail "make dist wrote $(basename "$first"), not $name.tar.xz"
cmp "$first" "$second" || fail "two runs of make dist gave different tarballs"
(cd "$work/first" && sha256sum --check --strict "$name.tar.xz.sha256") || fail "the checksum file does not check"

listing=$(TZ=UTC tar -tv --full-time -f "$first")
# What .gitattributes keeps out of the archive (debian/).
ignored=$(git -C "$src" ls-tree --name-only HEAD | git -C "$src" check-attr --stdin export-ignore \
    | sed -n 's/: export-ignore: set$//p')
diff <(git -C "$src" ls-tree -r --name-only HEAD | grep -v -E "^($(echo $ignored | tr ' ' '|'))(/|$)" \
           | sed "s|^|$name/|") \
     <(echo "$listing" | awk '$1 !~ /^d/ {print $6}') \
    || fail "the tarball's files differ from those git tracks at HEAD (< git, > tarball)"
[ -z "$(echo "$listing" | awk '$2 != "root/root"')" ] || fail "files not owned by root/root"
date=$(TZ=UTC git -C "$src" log -1 --date=format-local:'%F %T' --format=%cd)
others=$(echo "$listing" | awk -v d="$date" '$4 " " $5 != d')
[ -z "$others" ] || fail "files not dated by the commit, $date UTC: $others"
echo "ok: $name.tar.xz twice the same, $(echo "$listing" | wc -l) entries of HEAD, dated $date UTC, $(cut -c1-16 "$first.sha256")..."
