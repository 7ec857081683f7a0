#!/bin/bash
# lintian on the source and binary packages (their .changes) as a sponsor
# runs it: every tag, experimental and pedantic ones too (-EvIL +pedantic).
# Any tag fails but those below, which are the project's missing upstream
# home and are shown all the same, to be fixed once the home exists (README,
# "Debian package"); and, while the version is in development, the
# UNRELEASED distribution its changelog entry names, which no upload
# carries. A tag accepted for another reason is a lintian override in
# debian/, with the reason beside it; overridden tags are listed.
# Usage: lintian_test.sh PACKAGE_DIR
set -eu
dir=$1
. "$(dirname "$0")/../../shell/lib.sh"
changes=$(ls "$dir"/tictactoe_*.changes)
[ "$(echo "$changes" | wc -l)" -eq 1 ] || fail "not one .changes in $dir: $changes"
allowed=(
    # No home page to name in Homepage.
    no-homepage-field
    # The watch file can name no place to look for releases, nor their
    # signatures.
    debian-watch-does-not-check-openpgp-signature
    # debian/upstream/metadata can name no repository and no bug tracker.
    upstream-metadata-missing-repository
    upstream-metadata-missing-bug-tracking
    # The first upload to Debian closes its ITP bug, which is filed once the
    # package is offered to Debian.
    initial-upload-closes-no-bugs
)
if [ "$(sed -n 's/^Distribution: //p' "$changes")" = UNRELEASED ]; then
    allowed+=(bad-distribution-in-changes-file)
fi

status=0
# lintian's only complaint about root is printed whatever the package.
out=$(lintian -EvIL +pedantic --show-overrides "$changes" 2>&1) || status=$?
out=$(echo "$out" | grep -v -e '^running with root privileges is not recommended!$' -e '^N: ' || true)
[ -z "$out" ] || echo "$out"
[ "$status" -le 1 ] || fail "lintian failed with status $status"
# A tag reads "S: PACKAGE[ TYPE]: TAG [DETAIL]".
unexpected=$(echo "$out" | grep -E '^[EWIPX]: ' | sed -E 's/^[EWIPX]: [^:]+: ([^ ]+).*/\1/' \
    | grep -v -x -F "${allowed[@]/#/-e}" || true)
[ -z "$unexpected" ] || fail "tags beyond the missing upstream home's: $unexpected"
echo "lintian $(lintian --print-version) -EvIL +pedantic: no tag but the missing upstream home's"
