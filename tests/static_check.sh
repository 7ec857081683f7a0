#!/bin/bash
# Static checks of the project's own code (game/, toolkit/, ui/, app/, their
# tests and the tests' rules model; bench/ too for cppcheck, as the default build does
# not compile it). Both tools are held at zero findings by the releases the
# project is tested on, with one configuration for all: clang-tidy 14, 19 and
# 21, cppcheck 2.10, 2.17 and 2.22 (Debian 12, 13 and testing). There, in
# CI's builds (WERROR ON), any finding fails. Elsewhere, and in a user's
# build, findings are printed as warnings and the check passes: a newer tool
# brings checks the code was never held to. Qt's moc and uic output in the
# build tree is not ours and is left out.
# Usage: static_check.sh clang-tidy|cppcheck SOURCE_DIR BUILD_DIR [WERROR]
set -eu
tool=$1
src=$(cd "$2" && pwd)
build=$(cd "$3" && pwd)
werror=${4:-OFF}
jobs=$(nproc)
cd "$src"

# Prints the findings among a tool's output, "FILE:LINE:COL: warning: ... [check]".
findings() {
    grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error|style|performance|portability): .*\[[A-Za-z][A-Za-z0-9.,_-]*\]$' "$1" || true
}

# Ends the check of TOOL at VERSION (tested among TESTED) whose run ended
# with STATUS, its output in LOG.
verdict() {
    local tool=$1 version=$2 tested=$3 status=$4 log=$5 count
    count=$(findings "$log" | wc -l)
    if [ "$count" -eq 0 ]; then
        [ "$status" -eq 0 ] || { echo "$tool failed without a finding (status $status)" >&2; exit 1; }
        echo "$tool $version: no findings"
        exit 0
    fi
    if [[ " $tested " != *" $version "* ]]; then
        echo "$tool $version: $count findings, warnings only: not a tested version ($tested)"
    elif [ "$werror" != ON ]; then
        echo "$tool $version: $count findings, warnings only: errors in CI's builds (WERROR=ON)"
    else
        echo "$tool $version: $count findings"
        exit 1
    fi
    exit 0
}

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
    cat "$build/clang-tidy-program.log" "$build/clang-tidy-tests.log" \
        | sed 's/\x1b\[[0-9;]*m//g' >"$build/clang-tidy.log"
    grep -v ' warnings generated\.$' "$build/clang-tidy.log" || true
    version=$("$tidy" --version | sed -n 's/.*LLVM version \([0-9]*\).*/\1/p')
    verdict clang-tidy "$version" "14 19 21" "$status" "$build/clang-tidy.log"
    ;;
cppcheck)
    command -v cppcheck >/dev/null || { echo "cppcheck not found (scripts/install-deps test)" >&2; exit 1; }
    # Qt's and gtest's macros come from cppcheck's library files rather than
    # their headers, which keeps the run short and the findings ours. Our own
    # include directories are the build's, uic's output among them: read,
    # but not judged. Qt's own, which rcc's objects name with -I, are left
    # to the library files.
    includes=$(grep -o -- '-I[^ "]*' "$build/compile_commands.json" | sort -u \
        | while read -r dir; do case ${dir#-I} in "$src"/* | "$build"/*) echo "$dir" ;; esac; done)
    # From 2.11 on cppcheck stops following a function's branches early
    # unless asked for the exhaustive level (2.10 has no levels).
    level=
    cppcheck --help | grep -q -- '--check-level=' && level=--check-level=exhaustive
    status=0
    # shellcheck disable=SC2086
    cppcheck --quiet --error-exitcode=1 -j "$jobs" --std=c++20 $level \
        --enable=warning,style,performance,portability --inline-suppr \
        --library=qt --library=googletest \
        $includes \
        --suppress=missingIncludeSystem --suppress="*:$build/*" \
        game toolkit ui app bench >"$build/cppcheck.log" 2>&1 || status=$?
    cat "$build/cppcheck.log"
    version=$(cppcheck --version | sed -n 's/^Cppcheck \([0-9]*\.[0-9]*\).*/\1/p')
    verdict cppcheck "$version" "2.10 2.17 2.22" "$status" "$build/cppcheck.log"
    ;;
*)
    echo "unknown tool: $tool" >&2
    exit 2
    ;;
esac
