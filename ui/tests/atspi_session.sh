#!/bin/sh
# Runs a test program where a screen reader would meet it: on a private X
# display with its own session bus and AT-SPI accessibility bus, so that Qt's
# accessibility bridge comes on and change notifications flow.
# Usage: atspi_session.sh PROGRAM [ARGUMENTS...]
set -eu
. "$(dirname "$0")/../../tests/xsession.sh"

# The bus launcher keeps its socket and settings under these; nothing of the
# run may land in the user's own directories.
export XDG_RUNTIME_DIR="$XS_TMP/runtime" XDG_CACHE_HOME="$XS_TMP/cache" \
       XDG_CONFIG_HOME="$XS_TMP/config" XDG_DATA_HOME="$XS_TMP/data"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export GSETTINGS_BACKEND=memory
# The test's own bus, never one the caller's desktop announces.
unset AT_SPI_BUS_ADDRESS
# Stands in for the screen reader's switch: Qt's bridge turns on when the bus
# says a reader is running, or always with this.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

status=0
# shellcheck disable=SC2016
dbus-run-session -- sh -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
    exec "$@"' atspi-session "$@" || status=$?
exit "$status"
