#!/bin/bash
# The real program writes no file and reaches no network: start-up, a game
# and the close box under strace, as a user with a fresh, empty home and
# runtime directory would run it. trace_check.py judges every traced call.
# Usage: program_no_writes.sh PROGRAM
set -eu
program=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../shell/lib.sh"
work=$(mktemp -d)
bus_pid=
cleanup() {
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 0700 "$work/home" "$work/runtime" "$work/cwd" "$work/trace" "$work/bus"

# A session bus of its own, as a desktop session has; Qt's accessibility
# bridge asks it for the accessibility bus. The daemon keeps its own files
# out of the program's home and runtime directory.
env XDG_RUNTIME_DIR="$work/bus" HOME="$work/bus" \
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus/socket" \
    --print-address=3 3>"$work/bus/address" 2>"$work/bus/log" &
bus_pid=$!
session_wait_for '[ -s "$work/bus/address" ]' 5 \
    || { echo "dbus-daemon gave no address in 5 s" >&2; cat "$work/bus/log" >&2; exit 1; }

status=0
(cd "$work/cwd" && "$here/play_game.sh" 20 20 \
    env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
        HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus/socket" \
    strace -f -ff -qq -y -s 4096 -o "$work/trace/call" \
        -e trace=%file,fchdir,socket,socketpair,connect,bind,listen,accept,accept4,sendto \
        "$program") || status=$?
[ "$status" -eq 0 ] || { echo "program run failed with status $status" >&2; exit 1; }

result=0
python3 "$here/trace_check.py" "$work/cwd" "$work"/trace/call.* || result=1
# Whatever wrote them, the fresh directories must still be empty.
left=$(find "$work/home" "$work/runtime" "$work/cwd" -mindepth 1)
if [ -n "$left" ]; then
    echo "left behind:" >&2
    echo "$left" >&2
    result=1
fi
exit "$result"
