#!/bin/bash
# make dist's release tarball: written twice, with another umask, time zone
# and locale the second time, it is the same bytes; it is named by CMake's
# version, its checksum file checks, and it holds exactly the files git
# tracks at HEAD but those .gitattributes leaves out, under
# tictactoe-VERSION/, owned by root and dated by the commit.
# Then it stands alone, as a Fedora or Arch packager takes it: unpacked into
# an empty folder, without git and without debian/, it makes the same bytes
# again (make-dist --as-is, what make package makes there), and it
# configures with every test, builds and runs the rules' tests, and says
# why the tests that need git or debian/ are skipped there.
# Outside a git checkout (a copied tree, or that tarball) there is nothing
# to make a release from: skipped, saying so.
# Usage: dist_test.sh SOURCE_DIR VERSION WORK_DIR
set -eu
src=$(cd "$1" && pwd -P)
version=$2
work=$3
. "$(dirname "$0")/../../shell/lib.sh"
if [ "$(git -C "$src" rev-parse --show-toplevel 2>/dev/null)" != "$src" ] \
    || ! git -C "$src" rev-parse --verify -q HEAD >/dev/null 2>&1; then
    echo "skipped: $src is not a git checkout, and a release is made from one"
    exit 77
fi
rm -rf "$work"
name=tictactoe-$version
first=$("$src/scripts/make-dist" "$work/first" 2>"$work.log") || { cat "$work.log" >&2; fail "make dist failed"; }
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
     <(echo "$listing" | awk '{print $6}') \
    || fail "the tarball's files differ from those git tracks at HEAD (< git, > tarball)"
[ -z "$(echo "$listing" | awk '$2 != "root/root"')" ] || fail "files not owned by root/root"
date=$(TZ=UTC git -C "$src" log -1 --date=format-local:'%F %T' --format=%cd)
others=$(echo "$listing" | awk -v d="$date" '$4 " " $5 != d')
[ -z "$others" ] || fail "files not dated by the commit, $date UTC: $others"
echo "ok: $name.tar.xz twice the same, $(echo "$listing" | wc -l) files of HEAD, dated $date UTC, $(cut -c1-16 "$first.sha256")..."

# Alone, in an empty folder, as another umask unpacks it.
alone=$work/alone
mkdir -p "$alone"
(umask 0077 && tar -C "$alone" -xf "$first")
tree=$alone/$name
[ ! -e "$tree/debian" ] && [ ! -e "$tree/.git" ] || fail "the tarball holds debian/ or .git"
again=$("$tree/scripts/make-dist" --as-is "$alone/again" 2>/dev/null) || fail "make-dist --as-is failed in the unpacked tarball"
cmp "$first" "$again" || fail "the unpacked tarball makes other bytes outside git than make dist: make package there would make another .orig"
echo "ok: the unpacked tarball makes $name.tar.xz again, byte for byte"

build=$alone/build
cmake -S "$tree" -B "$build" -DBUILD_TESTING=ON >"$work/configure.log" 2>&1 \
    || { tail -n 30 "$work/configure.log" >&2; fail "the unpacked tarball does not configure with its tests"; }
cmake --build "$build" --parallel --target rules_test rules_initial_state_test >"$work/build.log" 2>&1 \
    || { tail -n 30 "$work/build.log" >&2; fail "the rules' tests do not build from the unpacked tarball"; }
# The rules' tests, and those that need git or debian/, without the whole
# build that the build fixture would bring first.
ctest --test-dir "$build" -L unit -FA build --output-on-failure >"$work/ctest.log" 2>&1 \
    || { cat "$work/ctest.log" >&2; fail "the rules' tests fail in the unpacked tarball"; }
grep -E '^[0-9]+% tests passed, 0 tests failed out of [0-9]+$' "$work/ctest.log"
for test in data.dist data.package-build; do
    out=$(ctest --test-dir "$build" -R "^${test//./\\.}\$" -FA build -V 2>&1) || { echo "$out" >&2; fail "$test failed in the unpacked tarball"; }
    echo "$out" | grep -q "Skipped" || { echo "$out" >&2; fail "$test ran in the unpacked tarball, which has no git or debian/"; }
    echo "$test in the unpacked tarball: $(echo "$out" | grep -v 'Test command' | grep -m 1 -o 'skipped: .*')"
done
echo "ok: $name.tar.xz configures alone, builds and passes the rules' tests, and says why it skips the rest"
