#!/bin/bash
# A whole game with the real Orca screen reader, played by its own keys on a
# private X display with its own session and accessibility buses
# (orca_game.py says what is checked). ANNOUNCES is 1 where the toolkit
# announces status changes (Qt 6.8 and later). GAMES is players for two
# players' games by flat review and by digit keys, or computer for a game
# by digit keys against the computer as O at perfect. With a language of the
# program's catalogs and a locale that chooses it, the program and Orca run
# under LANG=LOCALE alone, as a desktop session in that language starts them,
# Orca speaking it, and the game's texts are expected from that catalog.
# Usage: program_orca.sh PROGRAM ANNOUNCES players|computer [LANGUAGE LOCALE]
set -eu
program=$1
announces=$2
games=$3
language=${4:-}
locale=${5:-}
options=()
against=()
if [ "$games" = computer ]; then
    options=(--computer=O --level=perfect)
    against=(--computer)
fi
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../shell/lib.sh"
session_own_pids "$0" "$@"
build_facts
[ -z "$language" ] || build_language "$language" || fail "no texts for the language $language"
session_locale "$locale"
session_init
session_x
session_atspi
log=${ORCA_DEBUG_LOG:-$SESSION_TMP/orca.debug}
session_orca "$log"

session_start "${SESSION_IN_LOCALE[@]}" "$program" "${options[@]}"
session_wait_window >/dev/null || fail "no game window"
# Orca 51 keeps its voices in GSettings and takes their language neither
# from its settings file nor from the locale (measured on Debian testing):
# there the voice's language is told, not required.
# Orca 43 and 48 print their version alone ("43.1"), Orca 51 within words
# ("Orca version 51.1, AT-SPI2 version: ...").
version=$(orca --version 2>/dev/null | sed -n 's/^[^0-9]*\([0-9][0-9]*\).*/\1/p' | head -n 1)
[ "${version:-0}" -lt 51 ] || export ORCA_VOICE_SETTABLE=0
status=0
"$here/orca_game.py" ${language:+--language "$language"} "${against[@]}" "$log" "$announces" || status=$?
if [ "$status" -ne 0 ]; then
    echo "--- what Orca said:" >&2
    grep -a 'SPEECH OUTPUT' "$log" | tail -n 40 >&2
    fail "orca_game.py ended with status $status"
fi
