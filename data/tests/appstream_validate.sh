#!/bin/bash
# Validates the AppStream metadata at the pedantic level. The one remark
# allowed is the upper-case letters of the reverse-DNS id, which AppStream
# permits and only advises against; anything else fails.
# Usage: appstream_validate.sh APPSTREAMCLI METAINFO
set -eu
appstreamcli=$1
metainfo=$2

status=0
out=$("$appstreamcli" validate --no-net --pedantic --no-color "$metainfo" 2>&1) || status=$?
echo "$out"
[ "$status" -eq 0 ] || { echo "appstreamcli validate failed with status $status" >&2; exit 1; }
others=$(echo "$out" | grep -E '^[EWIP]: ' | grep -v ': cid-contains-uppercase-letter$' || true)
[ -z "$others" ] || { echo "unexpected remarks:" >&2; echo "$others" >&2; exit 1; }
