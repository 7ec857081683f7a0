#!/bin/bash
# The real program under a desktop players run (shell/desktops.sh), checked
# as on the suite's own window manager, and reported line by line: the outer
# frame, the refusal message's place and the exit status.
#   X11 (mutter-x11, kwin-x11, xfwm4): the outer frame the table gives; the
#     message of a move refused by real clicks a transient of the game
#     window, modal, centred on the screen; real clicks behind it change
#     nothing; a whole game by real clicks, read back through the
#     accessibility bus and from the window's pixels; the close box, and
#     exit status 0.
#   Wayland (mutter-wayland, kwin-wayland), clicked through the desktop's own
#     pointer (shell/desktops.sh): the outer size, from Qt's frame or
#     KWin's; the message a child of the game window, modal for the
#     compositor where Qt and the compositor can say so, and under KWin
#     centred; clicks and accessible presses behind it change nothing; a
#     whole game, read back through the accessibility bus and, where KWin
#     can take one, from its screenshot; a click on the close box, and exit
#     status 0.
# THEME is the desktop's look for the game: "default", "gtk3" (Qt's GTK
# platform theme, as GNOME users install it) or "breeze-dark" (KDE's Breeze
# style and platform theme, dark colour scheme).
# Usage: program_desktops.sh DESKTOP THEME PROGRAM
set -eu
desktop=$1
theme=$2
program=$3
here=$(cd "$(dirname "$0")" && pwd)
# Longer than Qt's double-click time (400 ms unless the desktop sets another).
double_click_s=0.6
. "$here/../shell/lib.sh"
build_facts
session_init
session_desktop "$desktop"
say() { echo "$desktop ($theme): $*"; }
title=${TICTACTOE_TEXTS[window]}

face=
case $theme in
default) ;;
gtk3) export QT_QPA_PLATFORMTHEME=gtk3 ;;
breeze-dark)
    # As Plasma keeps it: the scheme's colours copied into kdeglobals.
    scheme=/usr/share/color-schemes/BreezeDark.colors
    [ -f "$scheme" ] || fail "no $scheme (install-deps desktops installs it on Debian 13)"
    { cat "$scheme"; printf '\n[KDE]\nwidgetStyle=Breeze\n'; } >"$XDG_CONFIG_HOME/kdeglobals"
    face=$(sed -n '/^\[Colors:Button\]/,/^\[/s/^BackgroundNormal=//p' "$scheme")
    export QT_QPA_PLATFORMTHEME=kde
    ;;
*) echo "unknown theme: $theme" >&2; exit 2 ;;
esac

# The window and the message as KWin has them: "caption|frame x y w h|modal|
# client area x y", rounded (KWin 6 places windows at half pixels).
# kwin_windows | kwin_window game|message picks the game window's line, or
# the first of another.
kwin_windows() {
    session_kwin_script '
        var list = workspace.windowList ? workspace.windowList() : workspace.clientList();
        for (var i = 0; i < list.length; i++) {
            var w = list[i], g = w.frameGeometry, c = w.bufferGeometry, r = Math.round;
            if (w.pid == '"$SESSION_APP_PID"')
                say(w.caption + "|" + r(g.x) + " " + r(g.y) + " " + r(g.width) + " " + r(g.height)
                    + "|" + w.modal + "|" + r(c.x) + " " + r(c.y));
        }'
}

kwin_window() {
    if [ "$1" = game ]; then
        title=$title awk -F'|' '$1 == ENVIRON["title"]' | head -n 1
    else
        title=$title awk -F'|' '$1 != ENVIRON["title"]' | head -n 1
    fi
}

# How far left of the frame's right edge the close box's middle is, in
# KWin's Breeze title bar and in Qt's own.
CLOSE_BOX_RIGHT=16

# The frame's offset of its centre from the 1024x768 screen's, within 3 px.
centred() {
    local left top width height dx dy
    read -r left top width height <<<"$1"
    dx=$((left + width / 2 - 512)) dy=$((top + height / 2 - 384))
    say "message frame $left $top $width $height, off the screen's centre by $dx,$dy"
    [ "${dx#-}" -le 3 ] && [ "${dy#-}" -le 3 ] || fail "the message is off centre by $dx,$dy"
}

# How often the pointer has entered the game window's surface.
entries() {
    grep -ac "wl_pointer[@#][0-9]*\.enter([0-9]*, $surface, " "$log" || true
}

# Where on the game window's surface the program last saw the pointer, as
# "X Y"; nothing once it has left (after the surface is known, on Wayland).
pointer_seen() {
    grep -ao "wl_pointer[@#][0-9]*\.\(enter([0-9]*, $surface, [0-9.]*, [0-9.]*)\|motion([0-9]*, [0-9.]*, [0-9.]*)\|leave([0-9]*, $surface)\)" \
        "$log" | tail -n 1 | sed -n 's/.*, \([0-9]*\)\.[0-9]*, \([0-9]*\)\.[0-9]*)$/\1 \2/p'
}

exited() {
    if ! session_wait_exit 10; then
        # Qt's Wayland client destroys its shell (xdg_wm_base) in its own
        # teardown alone, once the program has left its event loop.
        if [ "${desktop#*-}" = wayland ] && grep -q 'xdg_wm_base[@#][0-9]*\.destroy()' "$log"; then
            fail "the program did not exit in 10 s: it left its event loop, and Qt's Wayland client" \
                "did not finish its teardown"
        fi
        fail "the program did not exit"
    fi
    say "exit status $SESSION_APP_STATUS"
    [ "$SESSION_APP_STATUS" -eq 0 ] || fail "exit status $SESSION_APP_STATUS"
}

won_board() {
    /usr/bin/python3 "$here/pixels.py" won "$1" "XXXOO    " ${face:+"$face"} \
        || fail "the board as the desktop shows it"
}

case $desktop in
*-wayland)
    # The protocol log shows what the program asks of the compositor.
    session_start env WAYLAND_DEBUG=client "$program"
    log=$SESSION_TMP/app.log
    read -r client_width client_height <<<"$("$here/atspi_game.py" size)" \
        || fail "no window titled '$title' on the accessibility bus"
    titles=$(grep -o 'xdg_toplevel[@#][0-9]*\.set_title(.*)' "$log") || true
    main=$(echo "$titles" | grep -F ".set_title(\"$title\")" | head -n 1 | sed 's/\..*//') || true
    [ -n "$main" ] \
        || fail "no toplevel titled '$title'; the program's titles: $(echo "$titles" | sed 's/.*\.set_title//' | paste -sd ' ')"
    xdg_surface=$(grep -o "xdg_surface[@#][0-9]*\.get_toplevel(new id $main)" "$log" | head -n 1 | sed 's/\..*//')
    surface=$(grep -o "get_xdg_surface(new id $xdg_surface, wl_surface[@#][0-9]*)" "$log" | sed 's/.*, //; s/)//')
    read -r _ _ want_width want_height <<<"$TICTACTOE_OUTER_FRAME"
    if [ "$desktop" = kwin-wayland ]; then
        windows=$(kwin_windows) || fail "KWin's script did not answer"
        game=$(echo "$windows" | kwin_window game)
        [ -n "$game" ] || fail "KWin shows no window titled '$title'; its windows of the program" \
            "(caption|frame|modal|client): $(echo "$windows" | paste -sd ';')"
        read -r outer_left outer_top outer_width outer_height <<<"$(echo "$game" | cut -d'|' -f2)"
        read -r left top <<<"$(echo "$game" | cut -d'|' -f4)"
        say "outer frame $outer_left $outer_top $outer_width $outer_height as KWin draws it," \
            "around the client $client_width x $client_height"
        [ "$client_width $client_height" = "$want_width $want_height" ] \
            || fail "the client is ${client_width}x$client_height"
    else
        # The window's geometry as the program gives it: with a frame Qt
        # draws, the outer size.
        read -r _ _ outer_width outer_height <<<"$(grep -o "$xdg_surface\.set_window_geometry([^)]*)" "$log" \
            | tail -n 1 | sed 's/.*(\(.*\))/\1/; s/,//g')"
        say "outer frame $outer_width x $outer_height, Qt's frame around the client $client_width x $client_height"
        [ "$outer_width $outer_height" = "$want_width $want_height" ] \
            || fail "the outer size is ${outer_width}x$outer_height"
        # Where mutter put the window: the pointer's place on it, once moved
        # to the middle of the screen. Qt's frame is as thick at the bottom
        # as at the sides; the title bar takes the rest.
        # (What mutter's new pointer is sent at first can be lost: moved again
        # until it arrives.)
        session_wait_for "session_pointer 512,384:move && sleep 0.2 \
            && grep -aq 'wl_pointer[@#][0-9]*\.enter([0-9]*, $surface, ' '$log'" 5 \
            || fail "the pointer in the middle of the screen was not on the game window's surface $surface" \
                "in 5 s; it entered: $(grep -ao 'wl_pointer[@#][0-9]*\.enter([^)]*)' "$log" | paste -sd ' ')"
        read -r x y <<<"$(grep -ao "wl_pointer[@#][0-9]*\.enter([0-9]*, $surface, [0-9.]*, [0-9.]*)" "$log" \
            | tail -n 1 | sed 's/.*, \([0-9]*\)\.[0-9]*, \([0-9]*\)\.[0-9]*)/\1 \2/')"
        outer_left=$((512 - x)) outer_top=$((384 - y))
        side=$(((outer_width - client_width) / 2))
        left=$((outer_left + side)) top=$((outer_top + outer_height - client_height - side))
        say "outer frame at $outer_left,$outer_top on the screen"
    fi

    # A refused move by real clicks: the top left cell twice, the second
    # past the double-click time, or the two would be one double click.
    session_wayland_click "$left" "$top" new-game r1c1
    sleep "$double_click_s"
    session_wayland_click "$left" "$top" r1c1
    session_wait_for "grep -q 'xdg_toplevel[@#][0-9]*\.set_parent($main)' '$log'" 10 \
        || fail "no message appeared as a child of the game window $main in 10 s; the program's toplevels:" \
            "$(grep -o 'xdg_toplevel[@#][0-9]*\.set_\(title\|parent\)([^)]*)' "$log" | sort -u | paste -sd ' ')"
    child=$(grep -o "xdg_toplevel[@#][0-9]*\.set_parent($main)" "$log" | head -n 1 | sed 's/\..*//')
    # Qt 6.8 tells the compositor a window is modal through xdg-dialog, where
    # the compositor offers it.
    offered=no modal=no
    grep -q 'global([0-9]*, "xdg_wm_dialog_v1"' "$log" && offered=yes
    grep -q 'xdg_dialog_v1[@#][0-9]*\.set_modal()' "$log" && modal=yes
    say "message $child a child of the game window $main; modal for the compositor: $modal" \
        "(xdg-dialog offered: $offered)"
    [ "$offered" = no ] || [ "$modal" = yes ] \
        || fail "the compositor offers xdg-dialog, and the message is not modal through it"
    if [ "$desktop" = kwin-wayland ]; then
        windows=$(kwin_windows) || fail "KWin's script did not answer"
        say "KWin's windows (caption|frame|modal|client): $(echo "$windows" | paste -sd ';')"
        centred "$(echo "$windows" | kwin_window message | cut -d'|' -f2)"
    fi
    # Clicks aimed at the game behind the message, clear of it: a free cell
    # and the two buttons.
    session_wayland_click "$left" "$top" r3c3 new-game close
    sleep 0.3
    "$here/atspi_game.py" release || fail "clicks behind the message got through"
    "$here/atspi_game.py" blocked || fail "presses behind the message got through"

    session_wayland_click "$left" "$top" new-game r1c1 r2c1 r1c2 r2c2 r1c3
    "$here/atspi_game.py" shows-won || fail "a whole game by real clicks"
    # KWin's screenshots come from its screenshot effect, which KWin 6 runs
    # only when it composites with OpenGL: not on a machine without a GPU
    # render node, as in these containers. KWin 6.7 offers the interface
    # there all the same, and cancels every capture.
    if [ "$desktop" = kwin-wayland ] \
        && gdbus introspect --session -d org.kde.KWin -o /org/kde/KWin/ScreenShot2 >/dev/null 2>&1; then
        session_pointer 1000,700:move
        shot=0
        /usr/bin/python3 "$here/kwin_screenshot.py" 1024 768 "$SESSION_TMP/kwin.png" || shot=$?
        case $shot in
        0) won_board "$SESSION_TMP/kwin.png" ;;
        3) say "no screenshot: KWin offers its screenshots here but cancels every one" ;;
        *) fail "KWin's screenshot" ;;
        esac
    elif [ "$desktop" = kwin-wayland ]; then
        say "no screenshot: KWin offers none here (effects loaded: $(gdbus call --session -d org.kde.KWin \
            -o /Effects -m org.freedesktop.DBus.Properties.Get org.kde.kwin.Effects loadedEffects))"
    fi
    # The close box, at the right end of the title bar. Under mutter it is
    # Qt's own frame, part of the program's surface, and mutter moves the
    # pointer in its own time and, on a busy machine, a few pixels short:
    # a press a little above the box is a drag of the title bar. So the
    # button is pressed only once the program has seen the pointer on the
    # box (its protocol log says where it entered), and still where it saw
    # it, with no move between. KWin draws the frame itself, and has moved
    # its pointer by the time its fake input answers.
    close_x=$((outer_left + outer_width - CLOSE_BOX_RIGHT)) close_y=$(((outer_top + top) / 2))
    if [ "$desktop" = mutter-wayland ]; then
        # mutter's steps can land a few pixels off, and so can the window's
        # place found above: where the program sees the pointer, it is moved
        # again by what it missed the box by.
        box_x=$((close_x - outer_left)) box_y=$((close_y - outer_top))
        for try in 1 2 3; do
            entered=$(entries)
            session_pointer "$close_x,$close_y:move"
            session_wait_for '[ "$(entries)" -gt "$entered" ] && [ -n "$(pointer_seen)" ]' 10 \
                || fail "the pointer moved to the close box did not enter the game window's surface in 10 s"
            read -r seen_x seen_y <<<"$(pointer_seen)"
            say "the program sees the pointer at $seen_x,$seen_y of its surface, the close box's middle at $box_x,$box_y"
            [ "$seen_x" -ne "$box_x" ] || [ "$seen_y" -ne "$box_y" ] || break
            [ "$try" -lt 3 ] || fail "the pointer did not reach the close box in three tries"
            close_x=$((close_x + box_x - seen_x)) close_y=$((close_y + box_y - seen_y))
        done
        session_pointer click
    else
        session_pointer "$close_x,$close_y"
    fi
    # A click on the box closes the window; one beside it, on the title bar,
    # asks the compositor to move the window.
    session_wait_for "grep -q '$main\.destroy()' '$log'" 10 \
        || fail "the click on the close box at $close_x,$close_y did not close the window in 10 s;" \
            "the program asked instead: $(grep -ao "$main\.\(move\|resize\)([^)]*)" "$log" | paste -sd ' ')"
    say "the click on the close box closed the window"
    exited
    ;;
*)
    session_start "$program"
    win=$(session_wait_window) || fail "no game window"
    frame=$(session_wait_outer_frame "$win")
    say "frame extents $(xprop -id "$win" _NET_FRAME_EXTENTS | sed -n 's/.*= //p'), outer frame $frame"
    [ "$frame" = "$TICTACTOE_OUTER_FRAME" ] || fail "the outer frame is $frame, designed $TICTACTOE_OUTER_FRAME"

    # A new game by a real click, until it has taken: mutter 48 drops
    # the clicks on a window for a moment after framing it. Elsewhere the
    # first click must count.
    clicks=0
    until [ "$("$here/atspi_game.py" status 2>/dev/null)" = "${TICTACTOE_TEXTS[x_turn]}" ]; do
        [ "$clicks" -lt 20 ] || fail "$clicks clicks on ${TICTACTOE_TEXTS[new_game]} did not start a game;" \
            "the status line says '$("$here/atspi_game.py" status 2>&1)', not '${TICTACTOE_TEXTS[x_turn]}'"
        session_click "$win" new-game
        clicks=$((clicks + 1))
        sleep 0.1
    done
    say "clicks on ${TICTACTOE_TEXTS[new_game]} until it took: $clicks"
    [ "$clicks" -eq 1 ] || [ "$desktop" = mutter-x11 ] || fail "the first click on the window was lost"
    # A refused move by real clicks: the top left cell twice, the second
    # past the double-click time, or the two would be one double click.
    session_click "$win" r1c1
    sleep "$double_click_s"
    session_click "$win" r1c1
    message=$(session_wait_message "$win") || fail "no message window appeared"
    transient=$(xprop -id "$message" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
    states=$(xprop -id "$message" _NET_WM_STATE | sed -n 's/.*= //p')
    say "message transient for ${transient:-nothing} (game $(printf '0x%x' "$win")), states: $states"
    [ "$((transient))" -eq "$win" ] || fail "the message is not a transient of the game window"
    [[ $states == *_NET_WM_STATE_MODAL* ]] || fail "the message is not modal for the window manager"
    centred "$(session_outer_geometry "$message")"

    # Clicks aimed at the game behind the message: a free cell and the two
    # buttons.
    session_click "$win" r3c3 new-game close
    sleep 0.3
    "$here/atspi_game.py" release || fail "clicks behind the message got through"

    session_click "$win" new-game r1c1 r2c1 r1c2 r2c2 r1c3
    "$here/atspi_game.py" shows-won || fail "a whole game by real clicks"
    xdotool mousemove 1000 700
    session_capture "$win" "$SESSION_TMP/won.xwd" || fail "the window did not settle"
    won_board "$SESSION_TMP/won.xwd"

    wmctrl -i -c "$win"
    exited
    ;;
esac
