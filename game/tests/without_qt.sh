#!/bin/sh
# Builds and tests the rules in a tree configured without the window, and
# checks that no compile command of it sees a Qt include directory.
# Usage: without_qt.sh SOURCE_DIR BUILD_DIR [CMAKE_ARG...]
set -eu
src=$1
build=$2
shift 2
cmake -S "$src" -B "$build" -DTICTACTOE_BUILD_UI=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" --parallel >/dev/null
if grep -i 'qt6\|qt5\|QtCore' "$build/compile_commands.json"; then
    echo "the rules saw Qt" >&2
    exit 1
fi
ctest --test-dir "$build" --output-on-failure -j4
