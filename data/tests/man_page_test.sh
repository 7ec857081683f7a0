#!/bin/bash
# The manual page as man renders it for a player: any warning from man or
# groff fails (lintian reads the packaged page the same way).
# Usage: man_page_test.sh PAGE
set -eu
page=$1
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
    echo "$warnings"
    exit 1
fi
echo "man --warnings: $(basename "$page") renders without a warning"
