#!/bin/sh
# Builds and tests the rules in a tree configured without the window, and
# checks that no compile command of it sees a Qt include directory: one that
# holds a Qt module's headers, whatever its name (the checkout's own path may
# well contain "qt6").
# Usage: without_qt.sh SOURCE_DIR BUILD_DIR [CMAKE_ARG...]
set -eu
src=$1
build=$2
shift 2
cmake -S "$src" -B "$build" -DTICTACTOE_BUILD_UI=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" --parallel >/dev/null
grep -oE -- '(-I|-isystem |-iquote |-idirafter )[^ "]+' "$build/compile_commands.json" \
    | sed -E 's/^-(I|isystem |iquote |idirafter )//' | sort -u >"$build/include-dirs"
seen=
while read -r dir; do
    # Qt's include root holds QtCore/ and the like; each module's directory
    # its qt<module>global.h.
    for header in "$dir"/qt*global.h "$dir"/Qt*/qt*global.h; do
        if [ -e "$header" ]; then
            echo "include directory with Qt's headers: $dir" >&2
            seen=1
            break
        fi
    done
done <"$build/include-dirs"
if [ -n "$seen" ]; then
    echo "the rules saw Qt" >&2
    exit 1
fi
ctest --test-dir "$build" --output-on-failure -j4
