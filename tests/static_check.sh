#!/bin/bash
# Static checks of the project's own code (game/, toolkit/, ui/, app/, their
# tests and the tests' rules model; bench/ too for cppcheck, as the default build does
# not compile it); any finding fails. Both tools are held at zero findings in
# the releases of Debian 12 (clang-tidy 14, cppcheck 2.10) and Debian 13
# (clang-tidy 19, cppcheck 2.17), with one configuration for both. Qt's moc
# and uic output in the build tree is not ours and is left out.
# Usage: static_check.sh clang-tidy|cppcheck SOURCE_DIR BUILD_DIR
set -eu
tool=$1
src=$(cd "$2" && pwd)
build=$(cd "$3" && pwd)
jobs=$(nproc)
cd "$src"

case $tool in
clang-tidy)
    run=$(command -v run-clang-tidy-14 || command -v run-clang-tidy) \
        || { echo "run-clang-tidy not found (scripts/install-deps test)" >&2; exit 1; }
    tidy=$(command -v clang-tidy-14 || command -v clang-tidy) \
        || { echo "clang-tidy not found (scripts/install-deps test)" >&2; exit 1; }
    [ -f "$build/compile_commands.json" ] || { echo "no compile_commands.json in $build" >&2; exit 1; }
    # Files and headers under the source tree's own directories; the build
    # tree (and so every generated file) lies outside them.
    root="^$(printf '%s' "$src" | sed 's/[][\.^$*+?(){}|]/\\&/g')/"
    # Every warning is an error, so run-clang-tidy fails on any finding. The
    # program takes .clang-tidy; the tests take tests/.clang-tidy on top of
    # it, which clang-tidy would not find above them by itself. The two runs
    # share the cores, as one run would.
    "$run" -quiet -clang-tidy-binary "$tidy" -p "$build" -j "$jobs" \
        -header-filter="$root(game|toolkit|ui|app)/" "$root(game|toolkit|ui|app)/(?!tests/)" \
        >"$build/clang-tidy-program.log" 2>&1 &
    program=$!
    "$run" -quiet -clang-tidy-binary "$tidy" -p "$build" -j "$jobs" -config="$(cat tests/.clang-tidy)" \
        -header-filter="$root(game|toolkit|ui|app|tests/model)/" "$root(game|ui)/tests/" \
        >"$build/clang-tidy-tests.log" 2>&1 &
    tests=$!
    status=0
    wait "$program" || status=$?
    wait "$tests" || status=$?
    cat "$build/clang-tidy-program.log" "$build/clang-tidy-tests.log" >"$build/clang-tidy.log"
    sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.log" | grep -v ' warnings generated\.$' || true
    [ "$status" -eq 0 ] && echo "clang-tidy: no findings"
    exit "$status"
    ;;
cppcheck)
    command -v cppcheck >/dev/null || { echo "cppcheck not found (scripts/install-deps test)" >&2; exit 1; }
    # Qt's and gtest's macros come from cppcheck's library files rather than
    # their headers, which keeps the run short and the findings ours. Our own
    # include directories are the build's, uic's output among them: read,
    # but not judged.
    includes=$(grep -o -- '-I[^ "]*' "$build/compile_commands.json" | sort -u)
    # From 2.11 on cppcheck stops following a function's branches early
    # unless asked for the exhaustive level (2.10 has no levels).
    level=
    cppcheck --help | grep -q -- '--check-level=' && level=--check-level=exhaustive
    # shellcheck disable=SC2086
    cppcheck --quiet --error-exitcode=1 -j "$jobs" --std=c++20 $level \
        --enable=warning,style,performance,portability --inline-suppr \
        --library=qt --library=googletest \
        $includes \
        --suppress=missingIncludeSystem --suppress="*:$build/*" \
        game toolkit ui app bench
    echo "cppcheck: no findings"
    ;;
*)
    echo "unknown tool: $tool" >&2
    exit 2
    ;;
esac
