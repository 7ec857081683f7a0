#!/bin/bash
# The real program under a desktop players run (shell/desktops.sh), checked
# as on the suite's own window manager, and reported line by line: the outer
# frame, the refusal message's place and the exit status.
#   X11 (mutter-x11, kwin-x11, xfwm4): the frame at 171,133 562x480; the
#     message a transient of the game window, modal, centred on the screen;
#     real clicks behind it change nothing; a whole game by real clicks, read
#     back from the window's pixels; the close box, and exit status 0.
#   Wayland (mutter-wayland, kwin-wayland): the outer size as the compositor
#     has it; the message a child of the game window, modal for the
#     compositor where Qt and the compositor can say so; presses behind it
#     change nothing; a whole game through the accessibility bus; under KWin
#     the frame and the message's place from KWin itself, the board read
#     back from KWin's screenshot, and its close box; exit status 0.
# THEME is the desktop's look for the game: "default", "gtk3" (Qt's GTK
# platform theme, as GNOME users install it) or "breeze-dark" (KDE's Breeze
# style and platform theme, dark colour scheme).
# Usage: program_desktops.sh DESKTOP THEME PROGRAM
set -eu
desktop=$1
theme=$2
program=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../shell/lib.sh"
build_facts
session_init
session_desktop "$desktop"
say() { echo "$desktop ($theme): $*"; }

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

# The window and the message as KWin has them: "caption|x y w h|modal".
kwin_windows() {
    session_kwin_script '
        var list = workspace.windowList ? workspace.windowList() : workspace.clientList();
        for (var i = 0; i < list.length; i++) {
            var w = list[i], g = w.frameGeometry;
            if (w.pid == '"$SESSION_APP_PID"')
                say(w.caption + "|" + g.x + " " + g.y + " " + g.width + " " + g.height + "|" + w.modal);
        }'
}

# The frame's offset of its centre from the 1024x768 screen's, within 3 px.
centred() {
    local left top width height dx dy
    read -r left top width height <<<"$1"
    dx=$((left + width / 2 - 512)) dy=$((top + height / 2 - 384))
    say "message frame $left $top $width $height, off the screen's centre by $dx,$dy"
    [ "${dx#-}" -le 3 ] && [ "${dy#-}" -le 3 ] || fail "the message is off centre by $dx,$dy"
}

exited() {
    session_wait_exit 10 || fail "the program did not exit"
    say "exit status $SESSION_APP_STATUS"
    [ "$SESSION_APP_STATUS" -eq 0 ] || fail "exit status $SESSION_APP_STATUS"
}

won_board() {
    /usr/bin/python3 "$here/pixels.py" won "$1" "XXXOO    " ${face:+"$face"} \
        || fail "the board as the desktop shows it"
}

case $desktop in
*-wayland) ;;
*)
    session_start "$program"
    win=$(session_wait_window) || fail "no window appeared"
    frame=$(session_designed_frame "$win")
    say "frame extents $(xprop -id "$win" _NET_FRAME_EXTENTS | sed -n 's/.*= //p'), outer frame $frame"
    [ "$frame" = "$TICTACTOE_DESIGN_FRAME" ] || fail "expected outer frame $TICTACTOE_DESIGN_FRAME"

    "$here/atspi_game.py" hold
    message=$(session_wait_message "$win") || fail "no message window appeared"
    transient=$(xprop -id "$message" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
    states=$(xprop -id "$message" _NET_WM_STATE | sed -n 's/.*= //p')
    say "message transient for ${transient:-nothing} (game $(printf '0x%x' "$win")), states: $states"
    [ "$((transient))" -eq "$win" ] || fail "the message is not a transient of the game window"
    [[ $states == *_NET_WM_STATE_MODAL* ]] || fail "the message is not modal for the window manager"
    centred "$(session_outer_geometry "$message")"

    # Clicks aimed at the game behind the message: a free cell, "Start new
    # Game" and "Close".
    session_click "$win" r3c3 new-game close
    sleep 0.3
    "$here/atspi_game.py" release || fail "clicks behind the message got through"

    session_click "$win" new-game r1c1 r2c1 r1c2 r2c2 r1c3
    xdotool mousemove 1000 700
    session_capture "$win" "$SESSION_TMP/won.xwd" || fail "the window did not settle"
    won_board "$SESSION_TMP/won.xwd"

    wmctrl -i -c "$win"
    exited
    ;;
esac

case $desktop in
*-wayland)
    # The protocol log shows what the program asks of the compositor.
    session_start env WAYLAND_DEBUG=client "$program"
    "$here/atspi_game.py" hold
    log=$SESSION_TMP/app.log
    main=$(grep -o 'xdg_toplevel@[0-9]*\.set_title("Tic Tac Toe")' "$log" | head -n 1 | sed 's/\..*//')
    [ -n "$main" ] || fail "no toplevel titled Tic Tac Toe"
    child=$(grep -o "xdg_toplevel@[0-9]*\.set_parent($main)" "$log" | head -n 1 | sed 's/\..*//')
    [ -n "$child" ] || fail "the message is not a child of the game window"
    # Qt 6.8 tells the compositor a window is modal through xdg-dialog, where
    # the compositor offers it.
    offered=no modal=no
    grep -q 'global([0-9]*, "xdg_wm_dialog_v1"' "$log" && offered=yes
    grep -q 'xdg_dialog_v1@[0-9]*\.set_modal()' "$log" && modal=yes
    say "message $child a child of the game window $main; modal for the compositor: $modal" \
        "(xdg-dialog offered: $offered)"
    [ "$offered" = no ] || [ "$modal" = yes ] \
        || fail "the compositor offers xdg-dialog, and the message is not modal through it"
    if [ "$desktop" = kwin-wayland ]; then
        windows=$(kwin_windows) || fail "KWin's script did not answer"
        say "KWin's windows (caption|frame|modal): $(echo "$windows" | paste -sd ';')"
        centred "$(echo "$windows" | grep -v '^Tic Tac Toe|' | head -n 1 | cut -d'|' -f2)"
    fi
    "$here/atspi_game.py" release || fail "input behind the message got through"
    "$here/atspi_game.py" blocked || fail "presses behind the message got through"
    "$here/atspi_game.py" win || fail "a whole game through the accessibility bus"

    # The window's geometry, as the program gives it: with a frame Qt draws,
    # the outer size.
    surface=$(grep -o "xdg_surface@[0-9]*\.get_toplevel(new id $main)" "$log" | head -n 1 | sed 's/\..*//')
    geometry=$(grep -o "$surface\.set_window_geometry([^)]*)" "$log" | tail -n 1 | sed 's/.*(\(.*\))/\1/; s/,//g')
    read -r _ _ want_width want_height <<<"$TICTACTOE_DESIGN_FRAME"
    if [ "$desktop" = kwin-wayland ]; then
        frame=$(kwin_windows | grep '^Tic Tac Toe|' | cut -d'|' -f2)
        say "client $geometry; outer frame $frame as KWin draws it"
        read -r _ _ width height <<<"$frame"
        # KWin's frame around a client of the designed outer size: what
        # Wayland lets the program do (README, "On the desktop").
        read -r _ _ width height <<<"$geometry"
        [ "$width $height" = "$want_width $want_height" ] || fail "client ${width}x$height"
        kwin_screenshot=$SESSION_TMP/kwin.png
        /usr/bin/python3 "$here/kwin_screenshot.py" 1024 768 "$kwin_screenshot" || fail "KWin's screenshot"
        won_board "$kwin_screenshot"
        # The close box: what KWin does when it is clicked.
        session_kwin_script '
            var list = workspace.windowList ? workspace.windowList() : workspace.clientList();
            for (var i = 0; i < list.length; i++) {
                if (list[i].pid == '"$SESSION_APP_PID"' && list[i].caption == "Tic Tac Toe") {
                    list[i].closeWindow();
                    break;
                }
            }' >/dev/null || fail "KWin's script did not answer"
    else
        say "outer frame $geometry (Qt draws the frame)"
        read -r _ _ width height <<<"$geometry"
        [ "$width $height" = "$want_width $want_height" ] || fail "outer size ${width}x$height"
        "$here/atspi_game.py" close
    fi
    exited
    ;;
esac
