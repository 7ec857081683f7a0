#!/bin/bash
# Runs a test program where a screen reader would meet it: on a private X
# display with its own session bus and AT-SPI accessibility bus, so that Qt's
# accessibility bridge comes on and change notifications flow.
# Usage: atspi_session.sh PROGRAM [ARGUMENTS...]
set -eu
. "$(dirname "$0")/../../shell/lib.sh"
session_init
session_x
session_atspi
"$@"
