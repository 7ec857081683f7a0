# Sourced by the scripts that predate session.sh, which it now wraps: a
# private Xvfb display with a window manager, stopped on exit.
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"
session_init
session_x
XS_TMP=$SESSION_TMP

xsession_cleanup() {
    [ -n "${XS_APP_PID:-}" ] && kill "$XS_APP_PID" 2>/dev/null
    session_cleanup
}
trap xsession_cleanup EXIT

xsession_wait_window() {
    SESSION_APP_PID=${XS_APP_PID:-} SESSION_WINDOW_WAIT=${XS_WINDOW_WAIT:-20} session_wait_window
}

xsession_wait_exit() {
    SESSION_APP_PID=$XS_APP_PID
    session_wait_exit "$1" || return 1
    XS_APP_STATUS=$SESSION_APP_STATUS
    XS_APP_PID=
}

xsession_client_geometry() { session_client_geometry "$@"; }
xsession_outer_geometry() { session_outer_geometry "$@"; }
xsession_click() { session_click "$@"; }
