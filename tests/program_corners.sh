#!/bin/bash
# The real program at the corners of its use, on a private X display with a
# window manager and an accessibility bus, driven through X and AT-SPI.
# Usage: program_corners.sh CASE PROGRAM QT_VERSION [LANGUAGE LOCALE]
# With a language of the program's catalogs and a locale that chooses it,
# the program runs under LANG=LOCALE alone, as a desktop session starts it,
# and every text is expected as that catalog translates it.
#   command-line  Qt's own options change nothing: caption, place, size,
#                 look (pixel for pixel) and window class stay as designed
#   message       the refusal message is a transient of the game window,
#                 centred on the screen; minimising it takes the game along
#                 and restoring brings both back; clicks behind it, and
#                 every accessible press, change nothing
#   atspi-win     a whole game through the accessibility bus, as a screen
#                 reader user plays it: a refused move, the sums, X's win
#                 and the locked board; then the close button ends the
#                 program
#   greyed-contrast
#                 on a board locked by a win, the greyed marks read at 3:1
#                 or better on their cells and still look greyed
#   scale2        at scale 2 on a 1280x1024 screen the whole window is on it
#   no-display    with no display, no platform plugin that loads, or a
#                 platform that fails to start: one line naming which and
#                 why, status 1, no abort, within two seconds
#   start-messages
#                 what Qt warns of while the program starts comes out as a
#                 plain Qt program prints it: same text, type and category
set -eu
case=$1
program=$2
qt_version=${3:-}
language=${4:-}
locale=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../shell/lib.sh"
build_facts
session_init
[ -z "$language" ] || build_language "$language" || fail "no texts for the language $language"
session_locale "$locale"

# Plays the scenario through the accessibility bus, in the program's language.
atspi_game() {
    "$here/atspi_game.py" ${language:+--language "$language"} "$@"
}

# Starts the program with the given arguments; win is its window's id.
start() {
    session_start "${SESSION_IN_LOCALE[@]}" "$program" "$@"
    win=$(session_wait_window) || fail "no game window"
}

capture() {
    session_capture "$1" "$2" || fail "the window did not settle"
}

close_by_box() {
    wmctrl -i -c "$1"
    session_wait_exit 10 || fail "the program did not exit"
    [ "$SESSION_APP_STATUS" -eq 0 ] || fail "exit status $SESSION_APP_STATUS"
}

case $case in
command-line)
    session_x
    start
    designed="$(session_wait_outer_frame "$win") | $(xprop -id "$win" WM_NAME WM_CLASS | tr '\n' ' ')"
    capture "$win" "$SESSION_TMP/designed.xwd"
    close_by_box "$win"
    echo "designed: $designed"

    # Every way of playing, and Qt's own choice of platform, open the window
    # as designed: Qt is told to draw offscreen, and -platform overrules it.
    while read -r options; do
        # shellcheck disable=SC2086
        QT_QPA_PLATFORM=offscreen start -platform xcb $options
        got="$(session_wait_outer_frame "$win") | $(xprop -id "$win" WM_NAME WM_CLASS | tr '\n' ' ')"
        echo "-platform xcb $options: $got"
        [ "$got" = "$designed" ] || fail "with $options the window is $got (tictactoe(6), OPTIONS)"
        capture "$win" "$SESSION_TMP/given.xwd"
        session_same_capture "$SESSION_TMP/designed.xwd" "$SESSION_TMP/given.xwd" \
            || fail "with $options the window looks different (tictactoe(6), OPTIONS)"
        close_by_box "$win"
    done <<OPTIONS
-display $DISPLAY
--computer=X --level=perfect
--level=easy
OPTIONS

    # What ends before any window, with no display to open one on: the exit
    # status, and which stream the words go to (the other stays empty).
    echo '* { background: red; color: yellow; font-size: 30px; }' >"$SESSION_TMP/red.qss"
    while IFS='|' read -r want stream options; do
        status=0
        # shellcheck disable=SC2086
        timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY "$program" $options \
            >"$SESSION_TMP/out" 2>"$SESSION_TMP/err" </dev/null || status=$?
        words=$(cat "$SESSION_TMP/$stream")
        echo "$options: status $status, $stream: $(head -n 1 "$SESSION_TMP/$stream")"
        [ "$status" -eq "$want" ] || fail "with $options the status is $status, expected $want (tictactoe(6), EXIT STATUS): $(cat "$SESSION_TMP/err")"
        other=$([ "$stream" = out ] && echo err || echo out)
        [ ! -s "$SESSION_TMP/$other" ] || fail "with $options it wrote to standard $other: $(cat "$SESSION_TMP/$other")"
        [ -n "$words" ] || fail "with $options it said nothing on standard $stream"
        if [ "$want" -eq 2 ]; then
            [ "$(wc -l <"$SESSION_TMP/err")" -eq 1 ] || fail "with $options it said $(wc -l <"$SESSION_TMP/err") lines, expected 1"
            [[ $words == "tictactoe: "* ]] || fail "with $options the line does not begin \"tictactoe: \""
        fi
    done <<ENDS
0|out|--help
0|out|--version
2|err|--level=hard
2|err|--computer=Z
2|err|--no-such-option
2|err|-geometry 300x200+10+10
2|err|-qwindowgeometry 300x200+10+10
2|err|-title Other
2|err|-name other
2|err|-style Windows
2|err|-reverse
2|err|-stylesheet $SESSION_TMP/red.qss
2|err|a-file
ENDS
    ;;
message)
    session_x
    session_atspi
    start
    atspi_game hold
    message=$(session_wait_message "$win") \
        || fail "no message window (\"${TICTACTOE_TEXTS[refusal]}\") appeared beside the game window"
    transient=$(xprop -id "$message" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
    echo "message $(printf '0x%x' "$message"), transient for ${transient:-nothing}; game $(printf '0x%x' "$win")"
    [ "$((transient))" -eq "$win" ] || fail "the message is not a transient of the game window"
    read -r left top width height <<<"$(session_outer_geometry "$message")"
    echo "message frame: $left $top $width $height on a 1024x768 screen"
    dx=$((left + width / 2 - 512))
    dy=$((top + height / 2 - 384))
    [ "${dx#-}" -le 3 ] && [ "${dy#-}" -le 3 ] || fail "the message is off centre by $dx,$dy"

    # Minimised, the message takes the game along; restored, both are back.
    xdotool windowminimize "$message"
    state() { xprop -id "$1" WM_STATE | sed -n 's/.*window state: //p'; }
    session_wait_for '[ "$(state "$win")" = Iconic ]' 5 \
        || fail "minimising the message left the game $(state "$win") for 5 s"
    [ "$(state "$message")" = Iconic ] || fail "the message is $(state "$message") after minimising it"
    xdotool windowactivate "$win" 2>/dev/null || true
    session_wait_for '[ "$(state "$message")" = Normal ] && [ "$(state "$win")" = Normal ]' 5 \
        || fail "restoring the game left the message $(state "$message"), the game $(state "$win") for 5 s"
    echo "minimised together and restored together"

    # Clicks aimed at the game behind the message: a free cell and the two
    # buttons. (Keys go to the message, which holds the focus.)
    session_click "$win" r3c3 new-game close
    sleep 0.3
    atspi_game release || fail "input behind the message got through"
    atspi_game blocked || fail "accessible presses behind the message got through"
    atspi_game close
    session_wait_exit 10 || fail "the program did not exit"
    [ "$SESSION_APP_STATUS" -eq 0 ] || fail "exit status $SESSION_APP_STATUS"
    ;;
atspi-win)
    session_x
    session_atspi
    start
    atspi_game win || fail "the game through the accessibility bus"
    atspi_game close
    session_wait_exit 10 || fail "the program did not exit"
    [ "$SESSION_APP_STATUS" -eq 0 ] || fail "exit status $SESSION_APP_STATUS"
    ;;
greyed-contrast)
    session_x
    session_atspi
    start
    atspi_game won || fail "could not bring the board to a win"
    xdotool mousemove 1000 700
    capture "$win" "$SESSION_TMP/won.xwd"
    /usr/bin/python3 "$here/pixels.py" won "$SESSION_TMP/won.xwd" "XXXOO    " \
        || fail "the greyed board after the win"
    close_by_box "$win"
    ;;
scale2)
    session_x 1280x1024
    export QT_SCALE_FACTOR=2
    start
    sleep 0.3
    read -r left top width height <<<"$(session_outer_geometry "$win")"
    echo "outer frame: $left $top $width $height on a 1280x1024 screen at scale 2"
    # The designed size in device pixels; the manager's frame is counted in
    # device pixels, which an odd frame width cannot split evenly.
    read -r _ _ want_width want_height <<<"$TICTACTOE_OUTER_FRAME"
    want_width=$((2 * want_width)) want_height=$((2 * want_height))
    [ $((width - want_width)) -ge -2 ] && [ $((width - want_width)) -le 2 ] \
        && [ $((height - want_height)) -ge -2 ] && [ $((height - want_height)) -le 2 ] \
        || fail "the window is ${width}x$height, not ${want_width}x$want_height"
    [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ $((left + width)) -le 1280 ] && [ $((top + height)) -le 1024 ] \
        || fail "the window reaches off the screen"
    close_by_box "$win"
    ;;
no-display)
    # Starts the program in its environment changed by ENV_ARG... (env's
    # arguments); within two seconds it must fail with status 1, in one line
    # that begins with WORDS and gives, in parentheses, a reason that
    # matches PATTERN.
    refused() {
        local words=$1 pattern=$2 status=0 started took said reason
        shift 2
        started=$(date +%s%N)
        timeout 10 env "$@" "$program" >"$SESSION_TMP/out" 2>"$SESSION_TMP/err" </dev/null || status=$?
        took=$((($(date +%s%N) - started) / 1000000))
        said=$(cat "$SESSION_TMP/err")
        echo "$*: status $status after $took ms, said: $said"
        # As the manual page's EXIT STATUS states it.
        [ "$status" -eq 1 ] || fail "status $status, expected 1 (tictactoe(6), EXIT STATUS)"
        [ "$took" -le 2000 ] || fail "it took $took ms to give up"
        [ "$(wc -l <"$SESSION_TMP/err")" -eq 1 ] || fail "said $(wc -l <"$SESSION_TMP/err") lines, expected 1"
        [[ $said == "$words ("*")" ]] || fail "the line does not begin \"$words (\""
        reason=${said#"$words ("}
        grep -q -- "$pattern" <<<"${reason%)}" || fail "the reason does not match $pattern"
        ! grep -qi reinstall "$SESSION_TMP/err" || fail "the line advises reinstalling"
        [ ! -s "$SESSION_TMP/out" ] || fail "wrote to standard output"
    }
    no_display="tictactoe: no display to open the game window on"
    no_plugin="tictactoe: no usable Qt platform plugin to open the game window with"
    # The cause comes from the platform that failed, not from whatever else
    # Qt warned of first.
    for platform in "" xcb wayland; do
        refused "$no_display" display -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM="$platform"
    done
    [ ! -e /tmp/.X11-unix/X4242 ] || fail "display :4242 exists here"
    refused "$no_display" ':4242' -u WAYLAND_DISPLAY DISPLAY=:4242
    refused "$no_display" display -u DISPLAY WAYLAND_DISPLAY=no-such-compositor QT_QPA_PLATFORM=wayland
    # With a display there, the plugin is what failed: none of the name, or
    # one whose library is missing, found among Qt's plugins or in a plugin
    # path of its own, where the loader's own reason names the library.
    session_x
    refused "$no_plugin" '"nonexistent"' QT_QPA_PLATFORM=nonexistent
    unloadable=$TICTACTOE_BUILD_DIR/tests/unloadable
    refused "$no_plugin" 'libtictactoe_absent\.so: cannot open' QT_PLUGIN_PATH="$unloadable" QT_QPA_PLATFORM=unloadable
    refused "$no_plugin" 'libtictactoe_absent\.so: cannot open' \
        QT_QPA_PLATFORM_PLUGIN_PATH="$unloadable/platforms" QT_QPA_PLATFORM=unloadable
    # A platform that loads and then fails on its own: the framebuffer
    # platform on a DRM device that does not exist.
    echo '{ "device": "/nonexistent/dri/card0" }' >"$SESSION_TMP/kms.json"
    refused "tictactoe: the Qt platform failed to start" . QT_QPA_PLATFORM=eglfs \
        QT_QPA_EGLFS_INTEGRATION=eglfs_kms QT_QPA_EGLFS_KMS_CONFIG="$SESSION_TMP/kms.json"
    ;;
start-messages)
    session_x
    # Warnings Qt gives while it starts: of an unknown style, and on Qt 6.4,
    # which looks for its runtime directory then, of one that cannot be
    # made, a warning without a category.
    export XDG_RUNTIME_DIR=/dev/null/runtime QT_STYLE_OVERRIDE=nonexistent
    for pattern in '' '%{type} %{if-category}[%{category}] %{endif}%{message}'; do
        if [ -n "$pattern" ]; then
            export QT_MESSAGE_PATTERN=$pattern
        fi
        "$TICTACTOE_BUILD_DIR/tests/plain_start" >"$SESSION_TMP/plain.log" 2>&1 \
            || fail "the plain Qt program failed to start"
        grep -q nonexistent "$SESSION_TMP/plain.log" \
            || fail "Qt gave no warning of the unknown style: $(cat "$SESSION_TMP/plain.log")"
        if [[ $qt_version == 6.4.* ]]; then
            grep -q /dev/null/runtime "$SESSION_TMP/plain.log" \
                || fail "Qt 6.4 gave no warning of the runtime directory: $(cat "$SESSION_TMP/plain.log")"
        fi
        start
        close_by_box "$win"
        head -n "$(wc -l <"$SESSION_TMP/plain.log")" "$SESSION_TMP/app.log" >"$SESSION_TMP/game.log"
        echo "message pattern ${pattern:-(default)}, the game said: $(cat "$SESSION_TMP/game.log")"
        diff -u "$SESSION_TMP/plain.log" "$SESSION_TMP/game.log" \
            || fail "the game's start-up messages differ from a plain Qt program's (above)"
    done
    ;;
*)
    echo "unknown case: $case" >&2
    exit 2
    ;;
esac
echo "$case: ok"
