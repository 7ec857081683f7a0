#!/bin/bash
# The package's autopkgtests (debian/tests), run by autopkgtest's own runner
# against the package just built, in a fresh minimal root of this machine's
# release, as Debian's CI would: the root made by debootstrap from the
# archive this machine's apt uses (scripts/debian-mirror), entered by
# autopkgtest-virt-chroot, which installs there the package and each test's
# Depends. The .debs this machine's apt has kept are offered to debootstrap
# and apt there, so that little is downloaded twice; the base root is kept
# in WORK_DIR for the next run. The tests run under LOCALE (LANG), as a
# player's would. It needs root for chroot and the mounts: skipped
# otherwise, saying so.
# Usage: autopkgtest_test.sh PACKAGE_DIR WORK_DIR LOCALE
set -euo pipefail
dir=$1
work=$2
locale=$3
src=$(cd "$(dirname "$0")/../.." && pwd)
. "$src/shell/lib.sh"
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: autopkgtest-virt-chroot needs root"
    exit 77
fi
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirror=$("$src/scripts/debian-mirror")
arch=$(dpkg --print-architecture)
dsc=$(ls "$dir"/tictactoe_*.dsc 2>/dev/null || true)
[ "$(echo "$dsc" | wc -w)" -eq 1 ] || fail "not one .dsc in $dir: ${dsc:-none}"
deb=$dir/$(basename "$dsc" .dsc)_$arch.deb
[ -f "$deb" ] || fail "no $(basename "$deb") in $dir"

mkdir -p "$work"
root=$(mktemp -d "$work/root.XXXXXX")
base=$work/base-$release.tar
mounted=()
cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" || umount -l "${mounted[i]}" || true
    done
    if grep -qF " $root/" /proc/self/mounts; then
        echo "autopkgtest_test: still mounted under $root; left in place" >&2
    else
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT
chmod 755 "$root"
# Hard links of the .debs apt has kept, where they share a file system.
offer_debs() {
    mkdir -p "$1"
    find /var/cache/apt/archives -maxdepth 1 -name '*.deb' -exec ln -f -t "$1" {} + 2>/dev/null || true
}

start=$SECONDS
if [ -f "$base" ]; then
    tar -C "$root" -xf "$base"
    echo "the base root of $release from $base"
else
    script=
    [ -e "/usr/share/debootstrap/scripts/$release" ] || script=/usr/share/debootstrap/scripts/sid
    offer_debs "$work/debs"
    # shellcheck disable=SC2086
    debootstrap --variant=minbase --cache-dir="$work/debs" "$release" "$root" "$mirror" $script \
        >"$work/debootstrap.log" 2>&1 || { tail -n 20 "$work/debootstrap.log" >&2; fail "debootstrap"; }
    rm -rf "$work/debs"
    # Testing's Release file is valid for a week only (scripts/test-debian).
    if grep -qxE 'Suite: (testing|unstable)' "$root"/var/lib/apt/lists/*_Release 2>/dev/null; then
        echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/50snapshot-of-testing"
    fi
    rm -f "$root"/var/cache/apt/archives/*.deb
    tar -C "$root" -cf "$base.tmp" . && mv "$base.tmp" "$base"
    echo "debootstrap: a minimal $release root from $mirror, kept as $base ($((SECONDS - start)) s)"
fi
offer_debs "$root/var/cache/apt/archives"
for mount in "proc -t proc proc" "sys -t sysfs sysfs" "dev --bind /dev" \
             "dev/pts -t devpts -o newinstance,ptmxmode=0666 devpts" "dev/shm -t tmpfs -o mode=1777 tmpfs"; do
    set -- $mount
    mount "${@:2}" "$root/$1"
    mounted+=("$root/$1")
done

# The tests run in the unpacked source package, unpacked here, so that the
# root needs no dpkg-dev to unpack it.
rm -rf "$work/out" "$work/source"
dpkg-source --no-check -x "$dsc" "$work/source" >/dev/null
status=0
autopkgtest --env="LANG=$locale" --output-dir "$work/out" "$deb" "$work/source/" -- chroot "$root" >"$work/autopkgtest.log" 2>&1 \
    || status=$?
# What each test printed, its failure on standard error among it.
for out in "$work"/out/*-stdout "$work"/out/*-stderr; do
    [ -e "$out" ] && sed "s/^/$(basename "$out"): /" "$out"
done
cat "$work/out/summary" 2>/dev/null || true
if [ "$status" -ne 0 ]; then
    tail -n 60 "$work/autopkgtest.log" >&2
    fail "autopkgtest exited with status $status; the whole log is $work/autopkgtest.log"
fi
echo "ok: autopkgtest on $release passed under LANG=$locale ($((SECONDS - start)) s)"
