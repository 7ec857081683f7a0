#!/bin/bash
# lintian on the source and binary packages (their .changes) as a sponsor
# runs it: every tag, experimental and pedantic ones too (-EvIL +pedantic),
# and no override. Any tag fails but those below, which are the project's
# missing upstream home and are shown all the same, to be fixed once the
# home exists (docs/packaging.md); and, while the version is in development,
# the UNRELEASED distribution its changelog entry names, which no upload
# carries.
#
# lintian says only that the AppStream metadata failed its validation, not
# why: where it says so, the packaged metadata is validated again here as
# lintian does (appstreamcli validate-tree on the installed tree), every
# remark shown, and the tag passes only if appstream_validate.sh explains
# each remark, as AppStream 1.0's url-homepage-missing.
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
if echo "$unexpected" | grep -qx appstream-metadata-validation-failed; then
    root=$(mktemp -d)
    trap 'rm -rf "$root"' EXIT
    for deb in "$dir"/*.deb; do
        dpkg-deb -x "$deb" "$root"
    done
    echo "appstream-metadata-validation-failed: the packaged metadata as lintian validates it:"
    "$(dirname "$0")/appstream_validate.sh" appstreamcli validate-tree "$root" \
        || fail "appstream-metadata-validation-failed, for the remarks above"
    unexpected=$(echo "$unexpected" | grep -vx appstream-metadata-validation-failed || true)
fi
[ -z "$unexpected" ] || fail "tags beyond the missing upstream home's: $unexpected"
echo "lintian $(lintian --print-version) -EvIL +pedantic: no tag but the missing upstream home's"
