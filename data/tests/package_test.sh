#!/bin/bash
# The Debian packages that scripts/build-package made: the source package
# from the release tarball, whose build ran the rules' tests, of the version
# debian/changelog names, or on a released Debian its backport's own
# (~bpo12+1, ~bpo13+1); the Maintainer given (TICTACTOE_MAINTAINER) in the
# .dsc, the .changes and the .deb alike; the binary package's control fields,
# its Depends worked out from the libraries the program links, and its files
# in the places Debian Policy gives them, NEWS as the upstream changelog, the
# desktop entry and metadata in every shipped language. It is then installed
# by dpkg into a throwaway root, its dependencies checked against the
# versions this machine has, and the desktop entry's Exec command started
# from there in a real X window, which must carry the class the entry names
# and close cleanly.
# Usage: package_test.sh PACKAGE_DIR APP_ID CHANGELOG LANGUAGES
#   LANGUAGES: po/LINGUAS's, in one argument: each has its manual page
set -eu
shopt -s extglob
dir=$1
id=$2
changelog=$3
read -ra languages <<<"$4"
. "$(dirname "$0")/../../shell/lib.sh"
build_facts
session_init
work=$SESSION_TMP

# A backport's version is the package's with Debian's suffix for the release.
case $(. /etc/os-release && echo "${VERSION_CODENAME:-}") in
bookworm) suffix='~bpo12+1' ;;
trixie) suffix='~bpo13+1' ;;
*) suffix= ;;
esac
version=$(dpkg-parsechangelog -l "$changelog" -S Version)$suffix
arch=$(dpkg --print-architecture)
deb=$dir/tictactoe_${version}_${arch}.deb
dsc=$dir/tictactoe_$version.dsc
changes=$dir/tictactoe_${version}_${arch}.changes
for file in "$deb" "$dsc" "$changes"; do
    [ -f "$file" ] || fail "no $(basename "$file") among: $(ls "$dir")"
done
echo "version $version"

# Every file of the upload names the one who answers for it.
maintainer=${TICTACTOE_MAINTAINER:-$(sed -n 's/^Maintainer: //p' "$(dirname "$changelog")/control")}
for pair in "$dsc:Maintainer" "$changes:Maintainer" "$changes:Changed-By"; do
    found=$(sed -n "s/^${pair##*:}: //p" "${pair%:*}")
    [ "$found" = "$maintainer" ] || fail "$(basename "${pair%:*}")'s ${pair##*:} is '$found', not '$maintainer'"
done

# The source package, made from the release tarball as its .orig, and the
# rules' tests, which its build runs.
upstream=${version%-*}
for file in "tictactoe_$upstream.orig.tar.xz" "tictactoe_$version.debian.tar.xz"; do
    [ -f "$dir/$file" ] || fail "the source package lacks $file"
done
format=$(sed -n 's/^Format: //p' "$dsc")
[ "$format" = "3.0 (quilt)" ] || fail "source format '$format', expected '3.0 (quilt)'"
tar -tJf "$dir/tictactoe_$upstream.orig.tar.xz" | grep -q "^tictactoe-$upstream/CMakeLists.txt$" \
    || fail "the .orig is not the release tarball of tictactoe-$upstream"
grep -E '^[0-9]+% tests passed, 0 tests failed out of [0-9]+$' "$dir/build.log" \
    || fail "the package's build ran no tests (build.log)"
grep -q 'Test .*: rules\.' "$dir/build.log" || fail "the package's build ran none of the rules' tests"
! grep -E 'Test .*: (ui|program|data|static)\.' "$dir/build.log" || fail "the package's build ran more than the rules' tests"

field() { dpkg-deb -f "$deb" "$1"; }
for pair in Package=tictactoe "Version=$version" "Architecture=$arch" Section=games \
            "Maintainer=$maintainer" "Recommends=qt6-wayland, fonts-vlgothic | fonts-noto-cjk, fonts-wqy-microhei | fonts-noto-cjk"; do
    [ "$(field "${pair%%=*}")" = "${pair#*=}" ] || fail "${pair%%=*}: '$(field "${pair%%=*}")', expected '${pair#*=}'"
done
[ "$(field Description | wc -l)" -ge 2 ] || fail "no long description"
depends=$(field Depends)
echo "Depends: $depends"
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    [[ ", $depends," == *", $lib"?(t64)" (>= "*')'* ]] || fail "Depends lacks a versioned $lib"
done
[[ ", $depends," == *", fonts-liberation "* ]] || fail "Depends lacks the window's fonts"

dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sort >"$work/contents"
cat >"$work/want" <<LIST
./usr/games/tictactoe
./usr/share/applications/$id.desktop
./usr/share/doc/tictactoe/changelog.Debian.gz
./usr/share/doc/tictactoe/changelog.gz
./usr/share/doc/tictactoe/copyright
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/man/man6/tictactoe.6.gz
./usr/share/metainfo/$id.metainfo.xml
LIST
for size in 48 64 128 256; do
    echo "./usr/share/icons/hicolor/${size}x${size}/apps/$id.png" >>"$work/want"
done
for lang in "${languages[@]}"; do
    echo "./usr/share/man/$lang/man6/tictactoe.6.gz" >>"$work/want"
done
missing=$(sort "$work/want" | comm -23 - "$work/contents")
[ -z "$missing" ] || fail "the package lacks: $missing"
! grep -E '^\./usr/bin/|/LICENSE$' "$work/contents" || fail "files that belong elsewhere or nowhere"

root=$work/root
if [ "$(id -u)" -eq 0 ]; then
    # A dpkg database that knows only the packages Depends names, as this
    # machine has them, so dpkg itself judges whether they satisfy it.
    admin=$root/var/lib/dpkg
    mkdir -p "$admin/info" "$admin/updates" "$root/var/log"
    : >"$admin/status"
    for name in $(echo "$depends" | tr ',|' '\n\n' | awk '{print $1}' | sort -u); do
        dpkg-query -s "$name" >/dev/null 2>&1 || continue
        { dpkg-query -s "$name"; echo; } >>"$admin/status"
        : >"$admin/info/$(dpkg-query -W -f='${binary:Package}' "$name").list"
    done
    dpkg --root="$root" -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i"; }
    cat "$work/dpkg.log"
    [ "$(dpkg-query --root="$root" -W -f='${db:Status-Status}' tictactoe)" = installed ] \
        || fail "dpkg does not list the package as installed"
else
    echo "not root: unpacking with dpkg -x in place of installing"
    dpkg -x "$deb" "$root"
fi
file -b "$root/usr/games/tictactoe" | grep -q ', stripped' || fail "the packaged program is not stripped"
# The upstream changelog is NEWS, as players read it.
zcat "$root/usr/share/doc/tictactoe/changelog.gz" | cmp -s - "$(dirname "$changelog")/../NEWS" \
    || fail "the packaged changelog.gz is not NEWS"
# The copyright file gives the metadata the licence the metadata declares.
declared=$(sed -n 's|.*<metadata_license>\(.*\)</metadata_license>.*|\1|p' "$root/usr/share/metainfo/$id.metainfo.xml")
copyright=$(awk -v RS= '/^Files: data\/tictactoe\.metainfo\.xml\.in\n/' "$root/usr/share/doc/tictactoe/copyright" \
    | sed -n 's/^License: //p')
[ -n "$declared" ] && [ "$copyright" = "$declared" ] \
    || fail "the copyright file's licence of the metadata is '$copyright', the metadata declares '$declared'"
# Its libraries are the system's: no search path of its own (Qt's standard
# project setup would add $ORIGIN ones).
! readelf -d "$root/usr/games/tictactoe" | grep -E '\((RPATH|RUNPATH)\)' || fail "the packaged program sets a library search path"

# shellcheck disable=SC2046
"$(dirname "$0")/translated_files_test.py" "$root/usr/share/applications/$id.desktop" \
    "$root/usr/share/metainfo/$id.metainfo.xml" $(shipped_languages) \
    || fail "the packaged desktop entry or metadata lacks a language"

# A desktop's PATH may lack /usr/games, so the entry must name the program by
# its full path, which here lies under the throwaway root.
entry=$root/usr/share/applications/$id.desktop
exec_line=$(desktop_exec "$entry")
wm_class=$(desktop_value "$entry" StartupWMClass)
[ "${exec_line%% *}" = /usr/games/tictactoe ] || fail "Exec=$exec_line does not name /usr/games/tictactoe"
exec_line=$root$exec_line

session_x
# shellcheck disable=SC2086
session_start env PATH=/usr/bin:/bin $exec_line
win=$(session_wait_window) || fail "no game window"
[ "$(xdotool getwindowpid "$win")" = "$SESSION_APP_PID" ] || fail "the window is not the started program's"
class=$(xprop -id "$win" WM_CLASS)
echo "$class"
[[ "$class" == *"= \"$wm_class\", "* ]] || fail "the window's class is not StartupWMClass=$wm_class"

wmctrl -i -c "$win"
session_wait_exit 10 || fail "the program did not exit"
[ "$SESSION_APP_STATUS" -eq 0 ] || fail "exit status $SESSION_APP_STATUS"
echo "ok"
