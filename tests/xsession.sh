# Sourced by the real-window scripts: starts a private Xvfb display with a
# window manager, so the program gets a real frame and close box, and stops
# both on exit.
set -eu

xsession_cleanup() {
    for pid in ${XS_APP_PID:-} ${XS_WM_PID:-} ${XS_X_PID:-}; do
        kill "$pid" 2>/dev/null || true
    done
    [ -n "${XS_TMP:-}" ] && rm -rf "$XS_TMP"
}
trap xsession_cleanup EXIT

XS_TMP=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$XS_TMP/display" 2>"$XS_TMP/xvfb.log" &
XS_X_PID=$!
for _ in $(seq 100); do
    [ -s "$XS_TMP/display" ] && break
    sleep 0.05
done
[ -s "$XS_TMP/display" ] || { echo "Xvfb did not start" >&2; cat "$XS_TMP/xvfb.log" >&2; exit 1; }
DISPLAY=":$(cat "$XS_TMP/display")"
export DISPLAY
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

openbox --sm-disable >"$XS_TMP/wm.log" 2>&1 &
XS_WM_PID=$!
# On a busy machine the manager can take seconds to come up; a window mapped
# before it has no frame.
xs_wm_ready=
for _ in $(seq 400); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        xs_wm_ready=1
        break
    fi
    sleep 0.05
done
[ -n "$xs_wm_ready" ] || { echo "openbox did not start" >&2; cat "$XS_TMP/wm.log" >&2; exit 1; }

# Waits for the game's window and prints its id; gives up after
# XS_WINDOW_WAIT seconds (20 unless set), or at once if the program
# (XS_APP_PID) has already ended.
xsession_wait_window() {
    for _ in $(seq $((${XS_WINDOW_WAIT:-20} * 20))); do
        id=$(xdotool search --onlyvisible --name '^Tic Tac Toe$' 2>/dev/null | head -n 1) || true
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        if [ -n "${XS_APP_PID:-}" ] && ! kill -0 "$XS_APP_PID" 2>/dev/null; then
            return 1
        fi
        sleep 0.05
    done
    return 1
}

# Waits up to $1 seconds for the program (XS_APP_PID) to end, then sets
# XS_APP_STATUS to its exit status; fails while it is still running.
xsession_wait_exit() {
    timeout "$1" tail --pid="$XS_APP_PID" -f /dev/null || return 1
    XS_APP_STATUS=0
    wait "$XS_APP_PID" || XS_APP_STATUS=$?
    XS_APP_PID=
}

# Sets X, Y, WIDTH and HEIGHT to the window's client area on the screen.
# (xdotool's own geometry is off by the frame under a reparenting manager.)
xsession_client_geometry() {
    info=$(xwininfo -id "$1")
    X=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
    Y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
    WIDTH=$(echo "$info" | sed -n 's/^ *Width: *//p')
    HEIGHT=$(echo "$info" | sed -n 's/^ *Height: *//p')
}

# Prints "left top width height" of the window's outer frame.
xsession_outer_geometry() {
    # The manager sets the frame extents once it has framed the window, which
    # on a busy machine can trail the window's appearing.
    ext=
    for _ in $(seq 100); do
        ext=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
        [ -n "$ext" ] && break
        sleep 0.05
    done
    [ -n "$ext" ] || { echo "the window manager set no frame extents" >&2; return 1; }
    xsession_client_geometry "$1"
    set -- $ext
    echo "$((X - $1)) $((Y - $3)) $((WIDTH + $1 + $2)) $((HEIGHT + $3 + $4))"
}

# Clicks at a point of the window's client area.
xsession_click() {
    xsession_client_geometry "$1"
    # No --sync: it waits for motion, and never returns when the pointer is
    # already there. The server keeps the move and the click in order.
    xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}
