# The shell library of the project's scripts and test scripts, which source
# this file alone:  . "$(dirname "$0")/../shell/lib.sh"
# It defines functions and its own variables (TICTACTOE_*, SESSION_*) and
# changes no shell option: each script sets its own (set -eu). Needs bash.
#
#   root_prefix            prints what runs a command as root: nothing when
#                          root already, "sudo" otherwise; fails if neither
#   as_root CMD [ARG...]   runs CMD as root
#   build_facts [DIR]      reads the build in DIR (TICTACTOE_BUILD_DIR, which
#                          CTest sets, or build/default), once built with its
#                          tests (form-layout.sh): sets TICTACTOE_BUILD_DIR,
#                          TICTACTOE_APP_ID, TICTACTOE_OUTER_FRAME ("left
#                          top width height") and the designed layout the
#                          tests check the window against:
#                          TICTACTOE_CONTROL_RECTS by control name and
#                          TICTACTOE_TEXTS by the names form-layout.json
#                          gives them (window, refusal, x_turn...), and the
#                          digit that plays each cell by its name:
#                          TICTACTOE_MAIN_ROW_KEYS, TICTACTOE_KEYPAD_KEYS
#   build_language LANG    after build_facts: TICTACTOE_TEXTS as the
#                          program's catalog for LANG translates them
#   desktop_value FILE KEY a key of a desktop entry's [Desktop Entry] group
#   desktop_exec FILE      its Exec command, field codes (%f, %U...) left out
#   shipped_languages      the languages of po/LINGUAS, one a line
#   fail MESSAGE           says what failed, with the output of the program
#                          a session started, and exits 1
# and, from session.sh, the real program on a display of its own (Xvfb and a
# window manager, or Weston; an accessibility bus) and its X window; from
# desktops.sh, the desktops players run (mutter, KWin, xfwm4) started headless.

TICTACTOE_SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

root_prefix() {
    if [ "$(id -u)" -eq 0 ]; then
        return 0
    elif command -v sudo >/dev/null 2>&1; then
        echo sudo
    else
        echo "$(basename "$0"): needs root, or sudo to become it" >&2
        return 1
    fi
}

as_root() {
    local prefix
    prefix=$(root_prefix) || return 1
    $prefix "$@"
}

build_facts() {
    local dir=${1:-${TICTACTOE_BUILD_DIR:-$TICTACTOE_SOURCE_DIR/build/default}} why
    if [ ! -f "$dir/form-layout.sh" ]; then
        if [ ! -f "$dir/CMakeCache.txt" ]; then
            why="no build in $dir"
        elif ! grep -q '^BUILD_TESTING:BOOL=ON$' "$dir/CMakeCache.txt"; then
            why="the build in $dir has no tests"
        else
            why="the build in $dir has not written form-layout.sh: its last build failed or stopped before it"
        fi
        echo "$(basename "$0"): $why (make build-tests builds it with its tests, saying what fails)" >&2
        return 1
    fi
    . "$dir/form-layout.sh"
    TICTACTOE_BUILD_DIR=$(cd "$dir" && pwd)
}

build_language() {
    local texts
    texts=$(TICTACTOE_BUILD_DIR=$TICTACTOE_BUILD_DIR \
        python3 "$TICTACTOE_SOURCE_DIR/tests/form_layout.py" shell-texts "$1") || return 1
    eval "$texts"
}

desktop_value() {
    sed -n "/^\[Desktop Entry\]/,/^\[/s/^$2=//p" "$1"
}

desktop_exec() {
    desktop_value "$1" Exec | sed 's/ *%[fFuUick]//g'
}

shipped_languages() {
    sed 's/#.*//' "$TICTACTOE_SOURCE_DIR/po/LINGUAS" | tr -s ' \t' '\n' | grep .
}

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${SESSION_TMP:-}" ] && [ -s "$SESSION_TMP/app.log" ]; then
        tail -n 40 "$SESSION_TMP/app.log" >&2
    fi
    exit 1
}

. "$TICTACTOE_SOURCE_DIR/shell/session.sh"
. "$TICTACTOE_SOURCE_DIR/shell/desktops.sh"
