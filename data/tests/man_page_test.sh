#!/bin/bash
# The manual page as man renders it for a player: any warning from man or
# groff fails (lintian reads the packaged page the same way). A translated
# page is read also as a player of its language reads it, in that language's
# UTF-8 locale, made for the test when the system has not generated it.
# Usage: man_page_test.sh PAGE [LANGUAGE]   (LANGUAGE as po/LINGUAS names it)
set -eu
page=$1
lang=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../shell/lib.sh"

render() {
    local warnings status=0
    warnings=$(env -i PATH="$PATH" "$@" MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || status=$?
    if [ -n "$warnings" ] || [ "$status" -ne 0 ]; then
        echo "$warnings"
        fail "man --warnings under $* (exit status $status)"
    fi
}

# The build leaves out a page whose catalog is not whole
# (translate_man_page.cmake), saying so only in its log.
if [ ! -f "$page" ]; then
    if [ -n "$lang" ]; then
        fail "no page $page: the build left the $lang page out, as po/man/$lang.po does not" \
            "translate every message of the English page (data/tictactoe.6.in) as it is now;" \
            "data.man-catalogs names the messages, and scripts/update-man-po marks them in the" \
            "catalog for translating (CONTRIBUTING: The manual page)"
    fi
    fail "no page $page: the build has not made it (make build-tests builds it, saying what fails)"
fi

render LC_ALL=C.UTF-8
if [ -n "$lang" ]; then
    # The language's own country where it has one (de_DE, ja_JP), else the
    # first the C library supports.
    case $lang in
    *_*) locale=$lang.UTF-8 ;;
    *)
        supported=$(grep -o "^${lang}_[A-Z]*\.UTF-8" /usr/share/i18n/SUPPORTED 2>/dev/null || true)
        if grep -qx "${lang}_${lang^^}.UTF-8" <<<"$supported"; then
            locale=${lang}_${lang^^}.UTF-8
        else
            locale=$(head -n 1 <<<"$supported")
        fi
        [ -n "$locale" ] || fail "no UTF-8 locale for $lang in /usr/share/i18n/SUPPORTED (the locales package)" ;;
    esac
    env=()
    if ! locale -a | grep -qix "${locale%.UTF-8}.utf8"; then
        tmp=$(mktemp -d)
        trap 'rm -rf "$tmp"' EXIT
        localedef -c -i "${locale%.UTF-8}" -f UTF-8 "$tmp/$locale" >/dev/null 2>&1 || true
        [ -d "$tmp/$locale" ] || fail "no $locale locale, and localedef could not make one (the locales package has its sources)"
        env=(LOCPATH="$tmp")
    fi
    render "${env[@]}" LANG="$locale"
    echo "man --warnings: $(basename "$page") in $lang renders without a warning, also under LANG=$locale"
else
    echo "man --warnings: $(basename "$page") renders without a warning"
fi
