#!/bin/bash
# The real program at the corners of its use, on a private X display with a
# window manager and an accessibility bus, driven through X and AT-SPI.
# Usage: program_corners.sh CASE PROGRAM [LANGUAGE LOCALE]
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
#                 and the locked board; then "Close" ends the program
#   greyed-contrast
#                 on a board locked by a win, the greyed marks read at 3:1
#                 or better on their cells and still look greyed
#   scale2        at scale 2 on a 1280x1024 screen the whole window is on it
#   no-display    with no display, or no platform plugin to reach one: one
#                 line naming which, status 1, no abort
set -eu
case=$1
program=$2
language=${3:-}
locale=${4:-}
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
    designed="$(session_designed_frame "$win") | $(xprop -id "$win" WM_NAME WM_CLASS | tr '\n' ' ')"
    capture "$win" "$SESSION_TMP/designed.xwd"
    close_by_box "$win"
    echo "designed: $designed"

    echo '* { background: red; color: yellow; font-size: 30px; }' >"$SESSION_TMP/red.qss"
    while read -r options; do
        # shellcheck disable=SC2086
        start $options
        got="$(session_designed_frame "$win") | $(xprop -id "$win" WM_NAME WM_CLASS | tr '\n' ' ')"
        echo "$options: $got"
        # The manual page's OPTIONS says there are none.
        [ "$got" = "$designed" ] || fail "with $options the window is $got (tictactoe(6), OPTIONS: none)"
        capture "$win" "$SESSION_TMP/given.xwd"
        session_same_capture "$SESSION_TMP/designed.xwd" "$SESSION_TMP/given.xwd" \
            || fail "with $options the window looks different (tictactoe(6), OPTIONS: none)"
        close_by_box "$win"
    done <<OPTIONS
-geometry 300x200+10+10 -qwindowgeometry 300x200+10+10
-title Other -qwindowtitle Other -name other
-style Windows -reverse
-stylesheet $SESSION_TMP/red.qss
-platform offscreen -display :4242
a-file --help
OPTIONS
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

    # Clicks aimed at the game behind the message: a free cell, "Start new
    # Game" and "Close". (Keys go to the message, which holds the focus.)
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
    read -r _ _ want_width want_height <<<"$TICTACTOE_DESIGN_FRAME"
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
    # arguments); it must fail in one line matching PATTERN.
    refused() {
        local pattern=$1 status=0
        shift
        env "$@" "$program" >"$SESSION_TMP/out" 2>"$SESSION_TMP/err" </dev/null || status=$?
        echo "$*: status $status, said: $(cat "$SESSION_TMP/err")"
        # As the manual page's EXIT STATUS states it.
        [ "$status" -eq 1 ] || fail "status $status, expected 1 (tictactoe(6), EXIT STATUS)"
        [ "$(wc -l <"$SESSION_TMP/err")" -eq 1 ] || fail "said $(wc -l <"$SESSION_TMP/err") lines, expected 1"
        grep -q "$pattern" "$SESSION_TMP/err" || fail "the line does not name the problem"
        ! grep -qi reinstall "$SESSION_TMP/err" || fail "the line advises reinstalling"
        [ ! -s "$SESSION_TMP/out" ] || fail "wrote to standard output"
    }
    # The cause comes from the platform that failed, not from whatever else
    # Qt warned of first.
    for platform in "" xcb wayland; do
        refused '^tictactoe: no display .*(.*display.*)$' -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM="$platform"
    done
    # With a display there, the missing plugin is what failed.
    session_x
    refused '^tictactoe: no usable Qt platform plugin .*(.*"nonexistent".*)$' QT_QPA_PLATFORM=nonexistent
    ;;
*)
    echo "unknown case: $case" >&2
    exit 2
    ;;
esac
echo "$case: ok"
