#!/bin/bash
# lintian on the package at its default severity, info tags shown: any error,
# warning or info tag fails. A tag that is accepted for a reason is a lintian
# override in debian/, with the reason beside it; overridden tags are listed.
# Usage: lintian_test.sh DEB
set -eu
deb=$1
# lintian's only complaint about root is printed whatever the package.
lintian --display-info --show-overrides --fail-on error,warning,info "$deb" 2> >(grep -v '^running with root privileges is not recommended!$' >&2)
echo "lintian $(lintian --print-version): no error, warning or info tag"
