#!/bin/bash
# Validates the AppStream metadata at the pedantic level, alone (validate) or
# as installed beside the desktop entry and icons (validate-tree). Any remark
# fails except these, each for its reason:
#  - cid-contains-uppercase-letter: the upper-case letters of the reverse-DNS
#    id, which AppStream permits and only advises against.
#  - AppStream 0.x only, "unknown-tag developer": <developer> with an id and a
#    name is the form 1.0 requires (it deprecates <developer_name> and asks
#    for developer information); 0.16 predates the element.
#  - AppStream 1.x only, url-homepage-missing: the project has no homepage
#    yet, and a placeholder would be an invented address.
# Usage: appstream_validate.sh APPSTREAMCLI validate METAINFO
#        appstream_validate.sh APPSTREAMCLI validate-tree ROOT
set -eu
appstreamcli=$1
command=$2
target=$3

version=$("$appstreamcli" --version | sed -n 's/^AppStream version: //p')
allowed=(cid-contains-uppercase-letter)
case $version in
0.*) allowed+=("unknown-tag developer") ;;
*) allowed+=(url-homepage-missing) ;;
esac
echo "AppStream $version; allowed: $(printf '"%s" ' "${allowed[@]}")"

status=0
out=$("$appstreamcli" "$command" --no-net --pedantic --no-color "$target" 2>&1) || status=$?
echo "$out"
# A remark reads "S: COMPONENT:LINE: TAG [DETAIL]", indented under its file by validate-tree.
remarks=$(echo "$out" | grep -E '^ *[EWIP]: ' || true)
unexpected=$(echo "$remarks" | sed -E 's/^ *[EWIP]: [^ ]*: //' | grep -v -x -F "${allowed[@]/#/-e}" || true)
[ -z "$unexpected" ] || { echo "unexpected remarks:" >&2; echo "$unexpected" >&2; exit 1; }
if [ "$status" -ne 0 ] && ! echo "$remarks" | grep -qE '^ *[EW]: '; then
    echo "appstreamcli $command failed with status $status and no remark to explain it" >&2
    exit 1
fi
