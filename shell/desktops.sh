# The desktops players run, each started headless on a display of its own:
# GNOME's mutter, KDE's KWin and Xfce's xfwm4, on X11 and on Wayland. Each
# gets the session bus and accessibility bus of session_atspi, which they
# use as a desktop session's. Sourced by lib.sh; after session_init.
#
#   session_desktop NAME     starts the desktop NAME (SESSION_DESKTOPS lists
#                            them): the X11 ones on a 1024x768 Xvfb, the
#                            Wayland ones on a 1024x768 virtual output with no
#                            X server at all; exits SESSION_SKIP, saying
#                            why, where the desktop has no such session
#   session_pointer POINT... on a Wayland desktop, moves its pointer to each
#                            screen point "X,Y" and clicks there, or only
#                            moves there for "X,Y:move"; "click" clicks
#                            where the pointer is
#   session_wayland_click LEFT TOP NAME...
#                            clicks the middles of the named controls of
#                            a client area whose top left corner is at
#                            LEFT,TOP on the screen
#   session_kwin_script JS   runs the script text JS in KWin (either
#                            platform) and prints the lines it says with
#                            say(LINE)

SESSION_DESKTOPS="mutter-x11 kwin-x11 xfwm4 mutter-wayland kwin-wayland"

session_desktop() {
    session_atspi
    case $1 in
    mutter-x11)
        # mutter 50 (Debian testing) is a Wayland compositor only.
        if ! mutter --help 2>&1 | grep -q -- '--x11'; then
            echo "SKIP: $(mutter --version | head -n 1) has no X11 session"
            exit "$SESSION_SKIP"
        fi
        session_xvfb
        session_serve mutter session_wait_manager 30 mutter --x11 --replace --sm-disable
        ;;
    kwin-x11)
        session_xvfb
        # KWin's own Qt must not look for a display of the test's platform.
        session_serve kwin session_wait_manager 30 env QT_QPA_PLATFORM=xcb QT_LOGGING_RULES='js=true' kwin_x11 --replace
        ;;
    xfwm4)
        session_xvfb
        session_serve xfwm4 session_wait_manager 30 xfwm4 --replace --sm-client-disable
        ;;
    mutter-wayland)
        unset DISPLAY
        session_serve mutter '[ -S "$XDG_RUNTIME_DIR/wayland-test" ]' 30 \
            mutter --headless --wayland --no-x11 --virtual-monitor 1024x768 --wayland-display wayland-test
        export WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland
        ;;
    kwin-wayland)
        unset DISPLAY
        local kwin=kwin_wayland
        # Debian's kwin_wayland carries the file capability cap_sys_resource
        # (for real-time scheduling), and a container that cannot grant it
        # refuses to run the file at all; a copy has no capability and runs.
        local refused
        if ! refused=$(kwin_wayland --help 2>&1 >/dev/null); then
            kwin=$SESSION_TMP/kwin_wayland
            cp "$(command -v kwin_wayland)" "$kwin"
            echo "kwin_wayland does not start here (${refused##*: }); running a copy of it, which has no file capability"
        fi
        # js: what scripts print; KWin renders into memory, offscreen.
        session_serve kwin '[ -S "$XDG_RUNTIME_DIR/wayland-test" ]' 30 \
            env QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='js=true' \
            KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
            "$kwin" --virtual --width 1024 --height 768 --socket wayland-test \
            --no-lockscreen --no-global-shortcuts --no-kactivities
        export WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland
        ;;
    *)
        echo "session_desktop: no desktop named $1 (only $SESSION_DESKTOPS)" >&2
        return 1
        ;;
    esac
    SESSION_DESKTOP=$1
}

session_pointer() {
    local reply
    if [ -z "${SESSION_POINTER_PID:-}" ]; then
        coproc SESSION_POINTER { "$TICTACTOE_SOURCE_DIR/tests/wayland_pointer.py" "${SESSION_DESKTOP%-wayland}"; }
        SESSION_PIDS="$SESSION_PIDS $SESSION_POINTER_PID"
    fi
    echo "$*" >&"${SESSION_POINTER[1]}"
    read -r -t 30 reply <&"${SESSION_POINTER[0]}" || reply=
    [ "$reply" = "done" ] \
        || { echo "wayland_pointer.py did not go to $* in 30 s: it said '$reply'" >&2; return 1; }
}

session_wayland_click() {
    local left=$1 top=$2 name x y points=()
    shift 2
    for name in "$@"; do
        read -r x y <<<"$(session_control_middle "$name")"
        [ -n "$x" ] || return 1
        points+=("$((left + x)),$((top + y))")
    done
    session_pointer "${points[@]}"
}

session_kwin_script() {
    local script=$SESSION_TMP/kwin-script-$RANDOM.js mark=kwin-script-$RANDOM
    # Each line marked, so that this script's lines are told from others'.
    printf '%s\n' "function say(line) { print(\"$mark \" + line); }" "$1" "say(\"end\");" >"$script"
    gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.loadScript \
        "$script" "$mark" >/dev/null || return 1
    gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.start >/dev/null || return 1
    session_wait_for "grep -qa '$mark end' '$SESSION_TMP/kwin.log'" 10 \
        || { echo "KWin's log says no end of the script in 10 s; it ends: $(tail -n 3 "$SESSION_TMP/kwin.log")" >&2
             return 1; }
    sed -n "/^js: $mark end$/d; s/^js: $mark //p" "$SESSION_TMP/kwin.log"
}
