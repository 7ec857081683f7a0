# The real program on a display of its own: a private Xvfb with a window
# manager, or a headless Weston compositor, and where wanted a private
# session bus with an AT-SPI accessibility bus. Every process started here is
# stopped, and the scratch directory removed, on exit. Sourced by lib.sh.
#
#   session_init                 scratch directory SESSION_TMP and the exit trap
#   session_x [WIDTHxHEIGHT]     Xvfb (1024x768 unless given) and openbox
#   session_xvfb [WIDTHxHEIGHT]  Xvfb alone, for another window manager
#   session_wait_manager         until a window manager has taken the screen
#   session_wait_openbox         until openbox has set up the screen
#   session_wayland              Weston, headless, no X server at all
#   session_atspi                session bus and accessibility bus
#   session_orca LOG             the Orca screen reader on them (after
#                                session_atspi), speaking through
#                                speech-dispatcher to no sound device; what it
#                                would say goes to LOG, line by line. After
#                                session_locale, in that locale and speaking
#                                its language
#   session_own_pids SCRIPT [ARG...]  runs the script again where it sees
#                                no process but its own (before session_orca),
#                                or exits SESSION_SKIP saying why it cannot
#   session_locale LOCALE        SESSION_IN_LOCALE, the words of a command
#                                that runs a program in the locale alone, as a
#                                desktop session in it does; none for no locale
#   session_start CMD [ARG...]   starts the program; SESSION_APP_PID, exported
#                                so that atspi_game.py finds its application
#   session_wait_exit SECONDS    SESSION_APP_STATUS once it has ended
#   session_wait_for CMD SECONDS until the command line CMD succeeds
#   session_layout               the build's designed layout (build_facts),
#                                or says why there is none
# and the game's X window:
#   session_wait_window          prints its id once it is shown, titled as
#                                designed
#   session_windows              names the shown X windows: 'title' (class)
#   session_client_geometry WIN  sets X, Y, WIDTH and HEIGHT of its client area
#   session_outer_geometry WIN   prints "left top width height" of its frame
#   session_wait_outer_frame WIN prints its outer frame once it is the
#                                table's (TICTACTOE_OUTER_FRAME)
#   session_capture WIN FILE     its client area's pixels (XWD), once settled
#   session_same_capture A B     whether two such captures show the same
#   session_wait_message WIN     prints the id of the program's other shown
#                                window (the refusal message) once there is one
#   session_control_middle NAME  prints "x y", the middle of a named control in
#                                the client area, from the build's layout
#   session_point WIN NAME [DX DY]  prints where on the screen the middle of
#                                a named control is, moved by DX,DY
#   session_click WIN NAME...    clicks the middle of the named controls, from
#                                the build's layout (SESSION_POINTS)

SESSION_PIDS=""

session_cleanup() {
    local pid
    # Only one Orca may run per user, so the next session's must find this
    # one gone. It has nothing to save, and on SIGTERM it would first try to
    # say goodbye through servers that are going too.
    if [ -n "${SESSION_ORCA_PID:-}" ]; then
        kill -KILL "$SESSION_ORCA_PID" 2>/dev/null || true
        timeout 10 tail --pid="$SESSION_ORCA_PID" -f /dev/null || true
    fi
    for pid in ${SESSION_APP_PID:-} $SESSION_PIDS; do
        kill "$pid" 2>/dev/null || true
    done
    # Some write into the scratch directory as they end (KWin its settings).
    for pid in ${SESSION_APP_PID:-} $SESSION_PIDS; do
        timeout 5 tail --pid="$pid" -f /dev/null 2>/dev/null || true
    done
    if [ -n "${SESSION_TMP:-}" ]; then
        rm -rf "$SESSION_TMP"
    fi
}

session_init() {
    SESSION_TMP=$(mktemp -d)
    trap session_cleanup EXIT
    # The program and the tools keep sockets and caches under these; nothing
    # of a run may land in the caller's own directories.
    export XDG_RUNTIME_DIR="$SESSION_TMP/runtime" XDG_CACHE_HOME="$SESSION_TMP/cache" \
        XDG_CONFIG_HOME="$SESSION_TMP/config" XDG_DATA_HOME="$SESSION_TMP/data"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}

# Waits up to $2 seconds for the command line $1 to succeed, however long
# each try of it takes.
session_wait_for() {
    local deadline=$((${EPOCHREALTIME/./} + $2 * 1000000))
    while ! eval "$1"; do
        [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# Starts the server NAME as the command CMD, logging to SESSION_TMP/NAME.log,
# and waits up to SECONDS for the command line READY to succeed.
session_serve() {
    local name=$1 ready=$2 seconds=$3
    shift 3
    "$@" >"$SESSION_TMP/$name.log" 2>&1 &
    SESSION_PIDS="$SESSION_PIDS $!"
    session_wait_for "$ready" "$seconds" \
        || { echo "$name did not start in $seconds s (waited for: $ready)" >&2
             cat "$SESSION_TMP/$name.log" >&2; exit 1; }
}

session_xvfb() {
    # -noreset: by default the server starts afresh whenever its last client
    # leaves, and drops a client that connects meanwhile; the manager's first
    # connection can land just after a waiting xprop's has closed.
    session_serve Xvfb '[ -s "$SESSION_TMP/display" ]' 5 \
        Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset 3>"$SESSION_TMP/display"
    DISPLAY=":$(cat "$SESSION_TMP/display")"
    export DISPLAY
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
}

# On a busy machine the manager can take seconds to come up; a window mapped
# before it has no frame.
session_wait_manager() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# openbox takes the screen before it loads its theme, and a window mapped
# meanwhile it can leave unmapped for good: on Debian 13, with a font cache
# to rebuild, 17 of 24 sessions started together lost their window so. It
# sets the work area once it has loaded the theme and set up the screen.
session_wait_openbox() {
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q ' = '
}

session_x() {
    session_xvfb "$@"
    session_serve openbox session_wait_openbox 20 openbox --sm-disable
}

session_wayland() {
    unset DISPLAY
    local version backend
    version=$(weston --version | sed -n 's/^weston \([0-9]*\)\..*/\1/p')
    # Weston 12 renamed its backends and renderer options.
    if [ "${version:-0}" -ge 12 ]; then
        backend="--backend=headless --renderer=pixman"
    else
        backend="--backend=headless-backend.so --use-pixman"
    fi
    # --debug lets a client take screenshots.
    # shellcheck disable=SC2086
    session_serve weston '[ -S "$XDG_RUNTIME_DIR/wayland-test" ]' 10 \
        weston $backend --width=1024 --height=768 --socket=wayland-test --idle-time=0 --debug
    export WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland
}

session_atspi() {
    dbus-daemon --session --fork --nopidfile --address="unix:path=$SESSION_TMP/bus" \
        --print-pid=3 3>"$SESSION_TMP/bus.pid" >"$SESSION_TMP/bus.log" 2>&1 \
        || { echo "dbus-daemon did not start" >&2; cat "$SESSION_TMP/bus.log" >&2; exit 1; }
    SESSION_PIDS="$SESSION_PIDS $(cat "$SESSION_TMP/bus.pid")"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$SESSION_TMP/bus"
    # The test's own bus, never one the caller's desktop announces.
    unset AT_SPI_BUS_ADDRESS
    export GSETTINGS_BACKEND=memory
    # Starts the accessibility bus, as a desktop session does.
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null
    # Stands in for the screen reader's switch: Qt's bridge turns on when the
    # bus says a reader is running, or always with this.
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# The exit status of a test that cannot be had here, CTest's SKIP_RETURN_CODE.
SESSION_SKIP=77

# Orca allows one per user and refuses to start beside another, whoever
# started it: a player's own, or another build's. So the script runs again in
# a PID namespace of its own, with its own /proc, where Orca's look for others
# finds only this session's. A user namespace gives that without root, but
# not inside a chroot, where root can still have it, /proc made private
# first so that the new one stays inside. When the namespace's first process
# ends, the kernel ends every process left in it.
session_own_pids() {
    local script=$1 why
    shift
    [ -z "${SESSION_OWN_PIDS:-}" ] || return 0
    export SESSION_OWN_PIDS=1
    if why=$(unshare --user --map-root-user --pid --fork --mount-proc true 2>&1); then
        exec unshare --user --map-root-user --pid --fork --mount-proc --kill-child -- "$script" "$@"
    fi
    if [ "$(id -u)" -eq 0 ] && why=$(unshare --pid --mount --fork --propagation unchanged \
        sh -c 'mount --make-rprivate /proc && mount -t proc proc /proc' 2>&1); then
        exec unshare --pid --mount --fork --kill-child --propagation unchanged -- sh -c \
            'mount --make-rprivate /proc && mount -t proc proc /proc && exec "$0" "$@"' "$script" "$@"
    fi
    why=${why:-needs root inside a chroot}
    echo "SKIP: no PID namespace of its own to be had here (${why##*$'\n'})," \
        "so Orca could meet another Orca" >&2
    exit "$SESSION_SKIP"
}

session_orca() {
    local log=$1 language dialect='' family voice voices=''
    if [ -n "$SESSION_LOCALE" ]; then
        # As a player's desktop in that language starts it: its own words
        # from its catalogs, and every voice in the locale's language and
        # country (de_DE.UTF-8: "de", "DE").
        language=${SESSION_LOCALE%%[.@]*}
        [[ $language != *_* ]] || dialect=${language#*_}
        language=${language%%_*}
        family="{\"lang\": \"$language\", \"dialect\": \"$dialect\"}"
        voices=', "voices": {'
        for voice in default uppercase hyperlink system; do
            voices="$voices\"$voice\": {\"established\": true, \"family\": $family}, "
        done
        voices="${voices%, }}"
    fi
    # Orca keeps its settings in a throwaway home: the desktop layout with
    # Insert as its key, no braille; its customisations make the debug log
    # line buffered, so it can be read while Orca runs.
    export HOME="$SESSION_TMP/home"
    mkdir -p "$HOME" "$XDG_DATA_HOME/orca" "$SESSION_TMP/speechd"
    cat >"$XDG_DATA_HOME/orca/user-settings.conf" <<EOF
{"general": {"keyboardLayout": 1, "orcaModifierKeys": ["Insert", "KP_Insert"],
             "enableBraille": false, "firstStart": false},
 "profiles": {"default": {"profile": ["Default", "default"]$voices}},
 "pronunciations": {}, "keybindings": {}}
EOF
    cat >"$XDG_DATA_HOME/orca/orca-customizations.py" <<'EOF'
import orca.debug
orca.debug.debugFile.reconfigure(line_buffering=True)
EOF
    # Speech through espeak-ng to ALSA's null device, from a server of the
    # session's own that it stops, rather than one Orca would spawn and leave.
    cat >"$SESSION_TMP/speechd/speechd.conf" <<'EOF'
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "/etc/speech-dispatcher/modules/espeak-ng.conf"
DefaultModule espeak-ng
EOF
    session_serve speechd '[ -S "$SESSION_TMP/speechd.sock" ]' 10 \
        speech-dispatcher --run-single --timeout 0 --communication-method unix_socket \
        --socket-path "$SESSION_TMP/speechd.sock" --config-dir "$SESSION_TMP/speechd" \
        --log-dir "$SESSION_TMP"
    export SPEECHD_ADDRESS="unix_socket:$SESSION_TMP/speechd.sock"
    # Ready once its event loop has handled its own arrival on the bus; an
    # application that comes sooner may go unseen.
    session_serve orca "grep -qsE 'ORCA: Starting (registry|Atspi main event loop)' '$log'" 30 \
        "${SESSION_IN_LOCALE[@]}" orca --debug --debug-file "$log"
    SESSION_ORCA_PID=${SESSION_PIDS##* }
}

# Only LANG, as a desktop session sets it: nothing of the caller's LC_ALL,
# LC_MESSAGES or LANGUAGE may choose another language.
SESSION_LOCALE=""
SESSION_IN_LOCALE=()
session_locale() {
    SESSION_LOCALE=$1
    SESSION_IN_LOCALE=()
    [ -z "$1" ] || SESSION_IN_LOCALE=(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE "LANG=$1")
}

session_start() {
    "$@" >"$SESSION_TMP/app.log" 2>&1 &
    export SESSION_APP_PID=$!
}

# Waits up to $1 seconds for the program to end, then sets SESSION_APP_STATUS
# to its exit status; fails while it is still running.
session_wait_exit() {
    timeout "$1" tail --pid="$SESSION_APP_PID" -f /dev/null \
        || { echo "the program (process $SESSION_APP_PID) was still running after $1 s" >&2; return 1; }
    SESSION_APP_STATUS=0
    wait "$SESSION_APP_PID" || SESSION_APP_STATUS=$?
    SESSION_APP_PID=
}

# Loads the build's designed layout (build_facts) unless it is loaded.
session_layout() {
    [ -n "${TICTACTOE_CONTROL_RECTS[*]:-}" ] || build_facts || return 1
    [ -n "${TICTACTOE_CONTROL_RECTS[*]:-}" ] \
        || { echo "no layout in $TICTACTOE_BUILD_DIR (building it writes one)" >&2; return 1; }
}

# Prints the shown X windows that have a title, as "'title' (class), ...".
session_windows() {
    local w seen=
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        seen="$seen${seen:+, }'$(xdotool getwindowname "$w" 2>/dev/null)'"
        seen="$seen ($(xprop -id "$w" WM_CLASS 2>/dev/null | sed -n 's/.*= "\([^"]*\)".*/\1/p'))"
    done
    echo "${seen:-none}"
}

# Waits for the game's X window, titled as designed, and prints its id;
# gives up after SESSION_WINDOW_WAIT seconds (20 unless set), or at once if
# the program has already ended, naming the windows there were instead.
session_wait_window() {
    local id w title pattern seconds=${SESSION_WINDOW_WAIT:-20} deadline
    session_layout || return 1
    title=${TICTACTOE_TEXTS[window]}
    # xdotool matches names by a regular expression, ignoring case: the
    # title taken literally finds the candidates, compared exactly below.
    pattern="^$(printf '%s' "$title" | sed 's/[][\\.^$*+?(){}|]/\\&/g')\$"
    deadline=$((${EPOCHREALTIME/./} + seconds * 1000000))
    while [ "${EPOCHREALTIME/./}" -lt "$deadline" ]; do
        # By its class too: mutter 44 on draws each frame in a window of its
        # own frames program, titled as the window it frames.
        id=
        for w in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
            if [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$title" ] \
                && xprop -id "$w" WM_CLASS 2>/dev/null | grep -q '= "tictactoe"'; then
                id=$w
                break
            fi
        done
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        if [ -n "${SESSION_APP_PID:-}" ] && ! kill -0 "$SESSION_APP_PID" 2>/dev/null; then
            echo "the program (process $SESSION_APP_PID) ended before a window titled '$title'" \
                "appeared; windows seen: $(session_windows)" >&2
            return 1
        fi
        sleep 0.05
    done
    echo "no window titled '$title' (class tictactoe) appeared in $seconds s;" \
        "windows seen: $(session_windows)" >&2
    return 1
}

# Sets X, Y, WIDTH and HEIGHT to the window's client area on the screen.
# (xdotool's own geometry is off by the frame under a reparenting manager.)
session_client_geometry() {
    local info
    info=$(xwininfo -id "$1")
    X=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
    Y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
    WIDTH=$(echo "$info" | sed -n 's/^ *Width: *//p')
    HEIGHT=$(echo "$info" | sed -n 's/^ *Height: *//p')
}

# Prints "left top width height" of the window's outer frame.
session_outer_geometry() {
    local ext='' deadline=$((${EPOCHREALTIME/./} + 5000000))
    # The manager sets the frame extents once it has framed the window, which
    # on a busy machine can trail the window's appearing.
    while [ "${EPOCHREALTIME/./}" -lt "$deadline" ]; do
        ext=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
        [ -n "$ext" ] && break
        sleep 0.05
    done
    [ -n "$ext" ] \
        || { echo "the window manager set no frame extents on $(printf '0x%x' "$1") in 5 s" >&2; return 1; }
    session_client_geometry "$1"
    # shellcheck disable=SC2086
    set -- $ext
    echo "$((X - $1)) $((Y - $3)) $((WIDTH + $1 + $2)) $((HEIGHT + $3 + $4))"
}

# Prints the outer frame once it is the table's (build_facts), or
# whatever it is after a few seconds: the window fits its client area to the
# frame once framed, which takes a moment.
session_wait_outer_frame() {
    local geometry
    for _ in $(seq 40); do
        geometry=$(session_outer_geometry "$1") || return 1
        [ "$geometry" = "$TICTACTOE_OUTER_FRAME" ] && break
        sleep 0.05
    done
    echo "$geometry"
}

# Gives up after 10 seconds.
session_wait_message() {
    local id deadline=$((${EPOCHREALTIME/./} + 10000000))
    while [ "${EPOCHREALTIME/./}" -lt "$deadline" ]; do
        id=$(xdotool search --onlyvisible --pid "$SESSION_APP_PID" 2>/dev/null | grep -vx "$1" | head -n 1) || true
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.05
    done
    echo "no window of the program besides the game window $(printf '0x%x' "$1") was shown in 10 s;" \
        "windows seen: $(session_windows)" >&2
    return 1
}

# Whether two captures (XWD) show the same: their headers and pixels. The
# colour map between the two means nothing on a true-colour screen, and the
# xwd of x11-apps 7.7+11 (Debian testing) leaves a pad byte in each of its
# entries unset.
session_same_capture() {
    local header pixels
    header=$(od -An -tu4 --endian=big -N4 "$1")
    pixels=$(($(od -An -tu4 --endian=big -j48 -N4 "$1") * $(od -An -tu4 --endian=big -j20 -N4 "$1")))
    cmp -s -n "$header" "$1" "$2" && cmp -s <(tail -c "$pixels" "$1") <(tail -c "$pixels" "$2")
}

# Writes the window's pixels to FILE (XWD) once two captures a moment apart
# agree. Of the window itself, not the root: on Xvfb a capture of the root
# can show an overlapping window unpainted.
session_capture() {
    local previous= i
    for i in $(seq 20); do
        xwd -silent -id "$1" -out "$2.$i"
        if [ -n "$previous" ] && session_same_capture "$previous" "$2.$i"; then
            mv "$2.$i" "$2"
            rm -f "$2".*
            return 0
        fi
        previous=$2.$i
        sleep 0.1
    done
    echo "the window $(printf '0x%x' "$1") did not settle: no two of 20 captures 0.1 s apart were alike" >&2
    return 1
}

# Where the scripts click: the middle of a control of the build's designed
# layout (build_facts), by its name (r1c1 to r3c3, ...) or one of these.
declare -gA SESSION_POINTS=([new-game]=Button1 [close]=Button2)

# Prints "x y", the middle of the named control in the client area, from the
# build's designed layout.
session_control_middle() {
    local rect x y w h
    session_layout || return 1
    rect=${TICTACTOE_CONTROL_RECTS[${SESSION_POINTS[$1]:-$1}]:-}
    [ -n "$rect" ] || { echo "no control named $1 in the layout" >&2; return 1; }
    read -r x y w h <<<"$rect"
    echo "$((x + w / 2)) $((y + h / 2))"
}

# Prints where on the screen the middle of the named control of the window
# lies, moved by DX and DY pixels if given.
session_point() {
    local x y
    read -r x y <<<"$(session_control_middle "$2")" || return 1
    [ -n "$x" ] || return 1
    session_client_geometry "$1"
    echo "$((X + x + ${3:-0})) $((Y + y + ${4:-0}))"
}

# Clicks the named points of the window in turn.
session_click() {
    local win=$1 name point
    shift
    for name in "$@"; do
        point=$(session_point "$win" "$name") || return 1
        # No --sync: it waits for motion, and never returns when the pointer
        # is already there. The server keeps the move and the click in order.
        # shellcheck disable=SC2086
        xdotool mousemove $point click 1
    done
}
