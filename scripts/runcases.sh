#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The case table of one function, or one case of it, against one build tree's file, run as the
# tests run it: in the case runner and test host that the tree's manifest names
# (BUILD_ROOT/TREE/manifest.cmake, cmake/Manifest.cmake), through the manifest's run (qemu for
# another processor, wine for Windows, with the paths in the runner's own form); a macOS
# tree's bundles in the runner of the Linux tree its manifest names (run_tree), whose loader
# maps them.
#   scripts/runcases.sh [--case NAME] TREE FUNCTION [TRANSCRIPT]
#   scripts/runcases.sh --list TREE FUNCTION
# TREE is a preset of CMakePresets.json, built with its tests; FUNCTION quenlatMEX or
# brastelMEX. The runner's own options and output (tests/cases/runner.cpp): with --case, only
# that case's transcript lines; with TRANSCRIPT, the whole transcript written there; with
# --list, the name of every case of the table, one a line, for --case, and no call. Exit
# status as the runner's: 0 every case passed, 1 one failed, 2 no such case, tree or file.
# BUILD_ROOT is the environment's MEX_BUILD_ROOT, else build/ in the source tree.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
builds=${MEX_BUILD_ROOT:-$root/build}
usage() {
    echo "usage: scripts/runcases.sh [--case NAME] TREE quenlatMEX|brastelMEX [TRANSCRIPT]" >&2
    echo "       scripts/runcases.sh --list TREE quenlatMEX|brastelMEX" >&2
    exit 2
}
case_args=()
args=()
list=
while [ $# -gt 0 ]; do
    if [ "$1" = --list ]; then
        list=1
        case_args=(--list)
        shift
    elif [ "$1" = --case ]; then
        [ $# -ge 2 ] || usage
        case_args=(--case "$2")
        shift 2
    else
        args+=("$1")
        shift
    fi
done
[ ${#args[@]} -ge 2 ] && [ ${#args[@]} -le 3 ] || usage
[ -z "$list" ] || [ ${#args[@]} -eq 2 ] || usage
tree=${args[0]}
function=${args[1]}
transcript=${args[2]-}

# value TREE KEY: the manifest entry KEY of TREE (a CMake list: items separated by ';').
value() {
    awk -v line="set(manifest.$2 \"" 'index($0, line) == 1 {
        v = substr($0, length(line) + 1); sub(/"\)$/, "", v); print v }' \
        "$builds/$1/manifest.cmake"
}
# built TREE: the tree is there, built with its tests; otherwise says how to make it.
built() {
    local why=
    if [ ! -f "$builds/$1/manifest.cmake" ]; then
        why="no build in $builds/$1"
    elif [ "$(value "$1" testing)" != ON ]; then
        why="$builds/$1 was built without its tests (runner and test host)"
    else
        return 0
    fi
    echo "runcases.sh: $why; make it with" >&2
    echo "    cmake --preset $1 -DBUILD_TESTING=ON && cmake --build --preset $1" >&2
    exit 2
}

built "$tree"
file=$(value "$tree" "file.$function")
if [ -z "$file" ]; then
    echo "runcases.sh: $tree makes no $function (it makes: $(value "$tree" deliverables | tr ';' ' '))" >&2
    exit 2
fi
runs_in=$tree
if [ "$(value "$tree" format)" = macho ]; then
    runs_in=$(value "$tree" run_tree)
    built "$runs_in"
    if [ "$(value "$runs_in" macho_loader)" != "$(value "$tree" processor)" ]; then
        echo "runcases.sh: the runner of $runs_in maps no $(value "$tree" processor) bundles" >&2
        exit 2
    fi
fi
runner=$(value "$runs_in" runner)
host=$(value "$runs_in" host)
prefix=$(value "$runs_in" path_prefix)
IFS=';' read -r -a run <<<"$(value "$runs_in" run)"
paths=("$prefix$file")
if [ -n "$list" ]; then
    paths=()
fi
if [ -n "$transcript" ]; then
    case $transcript in
        /*) ;;
        *) transcript=$PWD/$transcript ;;
    esac
    paths+=("$prefix$transcript")
fi
command=("${run[@]}" "$runner" "${case_args[@]}" "$function" "${paths[@]}")
if [ "$(value "$runs_in" format)" != pe ]; then
    LD_LIBRARY_PATH=$host exec "${command[@]}"
fi
# A Windows program ends the lines it prints with CR LF (its transcript file is written as
# bytes, with LF alone): its printed lines as the transcript holds them.
"${command[@]}" | sed 's/\r$//'
exit "${PIPESTATUS[0]}"
