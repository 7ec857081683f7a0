#!/bin/bash
# A catalog that no longer translates every message of the English page
# makes no page, and the page an earlier build made is removed, so no page
# that is part English gets installed; the build goes on and says so. The
# English page's source here gains a paragraph no catalog has yet.
# Usage: man_left_out_test.sh SOURCE_DIR LANGUAGE
set -eu
src=$1
lang=$2
. "$src/shell/lib.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/src/data" "$tmp/src/po" "$tmp/out/$lang"
cp -r "$src/po/man" "$tmp/src/po/"
{ cat "$src/data/tictactoe.6.in"; printf '.PP\nA paragraph no catalog translates yet.\n'; } \
    >"$tmp/src/data/tictactoe.6.in"
echo "an earlier build's page" >"$tmp/out/$lang/tictactoe.6"

cmake -DPO4A="$(command -v po4a)" -DSOURCE_DIR="$tmp/src" -DDIR="$tmp/out" -DLANG="$lang" \
    -P "$src/data/translate_man_page.cmake" >"$tmp/log" 2>&1 \
    || { cat "$tmp/log"; fail "the build stopped at a catalog that is not whole"; }
cat "$tmp/log"
[ ! -e "$tmp/out/$lang/tictactoe.6" ] || fail "the $lang page of an earlier build is still there"
grep -q "The manual page in $lang is left out" "$tmp/log" || fail "the build did not say that the $lang page is left out"
echo "ok: the $lang page is left out"
