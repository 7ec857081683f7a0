#!/bin/bash
# The first paragraph of the README's Languages section names each shipped
# language with its code, as po/LINGUAS lists them: a language added there or
# dropped fails until the README says so.
# Usage: readme_languages_test.sh README
set -eu
. "$(dirname "$0")/../../shell/lib.sh"
named=$(awk '/^## Languages$/ {on = 1; next} on && /^$/ {if (seen) exit; next} on {seen = 1; print}' "$1" \
    | tr '\n' ' ' | grep -oE '\(([a-z]{2,3}(_[A-Z]{2})?)\)' | tr -d '()' | sort)
shipped=$(shipped_languages | sort)
if [ "$named" != "$shipped" ]; then
    diff <(echo "$named") <(echo "$shipped") >&2 || true
    fail "the README's Languages section (<) names other languages than po/LINGUAS (>)"
fi
echo "ok: the README names $(echo "$shipped" | wc -l) languages, as po/LINGUAS lists them"
