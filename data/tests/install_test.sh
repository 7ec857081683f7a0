#!/bin/bash
# `cmake --install` into a fresh prefix puts every file where the desktop
# looks for it, nothing else, and the files agree with one another: the entry
# runs the installed program, names the installed icon and matches the
# window's class; the metadata launches the entry and provides the program;
# both speak every shipped language, and so does the manual page.
# Usage: install_test.sh BUILD_DIR APP_ID MAN_LANGUAGES ICON_SIZE...
#   MAN_LANGUAGES: the languages of the translated manual pages, in one argument
set -eu
build=$1
id=$2
read -ra man_languages <<<"$3"
shift 3
sizes=("$@")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../shell/lib.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log" >&2; exit 1; }
cd "$prefix"

expected=(
    bin/tictactoe
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/icons/hicolor/scalable/apps/$id.svg
    share/man/man6/tictactoe.6
    share/doc/tictactoe/LICENSE
)
for size in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for lang in "${man_languages[@]}"; do
    expected+=("share/man/$lang/man6/tictactoe.6")
done
for want in 48 64 128 256; do
    [[ " ${sizes[*]} " == *" $want "* ]] || fail "no ${want}x${want} icon among: ${sizes[*]}"
done
if ! diff <(printf '%s\n' "${expected[@]}" | sort) <(find . -type f -printf '%P\n' -o -type l -printf '%P\n' | sort); then
    fail "installed files differ from the expected ones (< expected, > installed)"
fi
echo "installed ${#expected[@]} files"

[ -x bin/tictactoe ] || fail "bin/tictactoe is not executable"
file -b bin/tictactoe | grep -q '^ELF .* executable' || fail "bin/tictactoe: $(file -b bin/tictactoe)"
for size in "${sizes[@]}"; do
    png=share/icons/hicolor/${size}x${size}/apps/$id.png
    file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "$png: $(file -b "$png")"
done
file -b "share/icons/hicolor/scalable/apps/$id.svg" | grep -q '^SVG Scalable Vector Graphics image' \
    || fail "the scalable icon is not an SVG image"

key() { desktop_value "share/applications/$id.desktop" "$1"; }
exec_line=$(key Exec)
program=${exec_line%% *}
[ "$(PATH=$prefix/bin command -v "$program")" = "$prefix/bin/tictactoe" ] \
    || fail "Exec=$exec_line does not run the installed program"
[ "$(key Icon)" = "$id" ] || fail "Icon=$(key Icon), expected $id"
# Qt gives an X11 window the program file's name as its class.
[ "$(key StartupWMClass)" = "$program" ] || fail "StartupWMClass=$(key StartupWMClass), expected $program"

metainfo=share/metainfo/$id.metainfo.xml
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
    || fail "the metadata does not launch $id.desktop"
grep -q "<binary>$program</binary>" "$metainfo" || fail "the metadata does not provide $program"

# shellcheck disable=SC2046
"$here/translated_files_test.py" "share/applications/$id.desktop" "$metainfo" $(shipped_languages) \
    || fail "the installed desktop entry or metadata lacks a language"

# The installed tree as a software centre reads it.
"$here/appstream_validate.sh" appstreamcli validate-tree "$prefix" || fail "appstreamcli validate-tree"
echo "ok"
