#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Every flag that relaxes the arithmetic, with each compiler, either stops the build of every
# numerical source with an #error that names it, or is undone by the sources themselves: both
# functions built with it (at -O3 for an FMA-capable processor, where it has the most room)
# give the case table's transcripts of the normal build, bit for bit.
#   fast_math_refused.sh SOURCE_ROOT WORK_DIR RUNNER HOST_DIR NORMAL_DIR COMPILER...
# RUNNER is the case runner, HOST_DIR the folder of our test host's libraries, NORMAL_DIR the
# folder of the normal build's quenlatMEX.mexa64 and brastelMEX.mexa64. RUN, if set, is the
# command that runs code for an FMA-capable processor here (qemu-x86_64 -cpu Haswell).
# OWN_API_DIR is the build's folder of its own host-call declarations (cmake/Mex.cmake,
# MEX_OWN_API_DIR), which the entry points need beside src/mexapi.
#
# clang's -ffp-contract=fast is left out: it fuses whatever the sources say, and no macro
# shows it (the README says never to pass it).
#
# clang for 64-bit ARM too, where the sources must undo each flag they do not refuse by
# themselves: the code of every numerical source built with it is the code built without it
# (LLVM_OBJDUMP disassembles). There clang 14 ignores float_control, so -freciprocal-math and
# -funsafe-math-optimizations are left out as well (the README says never to pass them).
set -u
root=$1
work=$2
runner=$3
host=$4
normal=$5
shift 5
source "$(dirname "$0")/../shape/check.sh"
read -r -a run <<<"${RUN:-}"

flags=(-ffast-math -Ofast -funsafe-math-optimizations -fassociative-math -freciprocal-math
       -ffp-contract=fast "-fassociative-math -fno-signed-zeros -fno-trapping-math")
sources=(src/normalization/normalize_channels.cpp src/framing/frame_signal.cpp
         src/definition/normalize_definition.cpp src/definition/frame_definition.cpp)
declare -A function_sources=(
    [quenlatMEX]="src/normalization/quenlatMEX.cpp src/normalization/normalize_channels.cpp"
    [brastelMEX]="src/framing/brastelMEX.cpp src/framing/frame_signal.cpp")

# The name an #error must give for a flag: the flag itself (the first word of a group),
# -ffast-math for -Ofast, which turns it on.
named() {
    local name=${1%% *}
    [ "$name" = -Ofast ] && name=-ffast-math
    echo "$name"
}

# refused COMPILER FLAG: every numerical source stops with an #error that names the flag.
refused() {
    local compiler=$1 flag=$2 source output
    for source in "${sources[@]}"; do
        # shellcheck disable=SC2086
        output=$("$compiler" -std=c++17 $flag -fsyntax-only -I"$root/src/mexapi" "$root/$source" 2>&1) &&
            return 1
        grep -q -- "#error \".*$(named "$flag")" <<<"$output" || return 1
    done
}

# accepted COMPILER FLAG: no numerical source stops (an #error in some sources only is a
# guard that holds for some files and not for others).
accepted() {
    local compiler=$1 flag=$2 source
    for source in "${sources[@]}"; do
        # shellcheck disable=SC2086
        "$compiler" -std=c++17 $flag -fsyntax-only -I"$root/src/mexapi" "$root/$source" 2>/dev/null ||
            return 1
    done
}

# same_results COMPILER FLAG DIR: both functions built with the flag give the transcripts of
# the normal build.
same_results() {
    local compiler=$1 flag=$2 dir=$3 name
    mkdir -p "$dir"
    for name in "${!function_sources[@]}"; do
        # shellcheck disable=SC2086
        (cd "$root" && "$compiler" -std=c++17 -O3 -march=haswell $flag -fPIC -shared \
            -fno-exceptions -fno-rtti -Isrc/mexapi -I"$OWN_API_DIR" -DMEXAPI_OWN_DECLARATIONS \
            ${function_sources[$name]} -L"$host" -lmx -lmex -o "$dir/$name.so") \
            >"$dir/$name.build.log" 2>&1 || { echo "      $name: no build, see $dir/$name.build.log"; return 1; }
        LD_LIBRARY_PATH=$host "${run[@]}" "$runner" "$name" "$dir/$name.so" "$dir/$name.txt" \
            >"$dir/$name.log" 2>&1
        if ! cmp -s "$work/normal.$name.txt" "$dir/$name.txt"; then
            echo "      $name: other results than the normal build ($dir/$name.log):"
            diff "$work/normal.$name.txt" "$dir/$name.txt" | head -6 | sed 's/^/      /'
            return 1
        fi
    done
}

# arm_code FLAG: the instructions of every numerical source built by clang for 64-bit ARM at
# -O3 with FLAG (none: the normal code).
arm_code() {
    local source
    for source in "${sources[@]:0:2}"; do
        # shellcheck disable=SC2086
        "$clangxx" --target=aarch64-linux-gnu -std=c++17 -O3 $1 -c -I"$root/src/mexapi" \
            -DMEXAPI_OWN_DECLARATIONS "$root/$source" -o "$work/arm.o" || return 1
        "$LLVM_OBJDUMP" -d --no-show-raw-insn "$work/arm.o" | sed -n 's/^ *[0-9a-f]*: *\t//p'
    done
}

mkdir -p "$work"
for name in "${!function_sources[@]}"; do
    LD_LIBRARY_PATH=$host "$runner" "$name" "$normal/$name.mexa64" "$work/normal.$name.txt" \
        >"$work/normal.$name.log" 2>&1
    check "the normal build's $name passes its table" test -s "$work/normal.$name.txt"
done

for compiler in "$@"; do
    kind=gcc
    "$compiler" --version | grep -q clang && kind=clang
    for flag in "${flags[@]}"; do
        if [ "$kind" = clang ] && [ "$flag" = -ffp-contract=fast ]; then
            continue
        fi
        what="$compiler $flag"
        if refused "$compiler" "$flag"; then
            check "$what: refused, naming $(named "$flag")" true
        elif ! accepted "$compiler" "$flag"; then
            check "$what: refused by some sources only, or with another message" false
        else
            dir=$work/$kind$(tr ' ' '_' <<<"$flag")
            check "$what: undone by the sources, the normal build's results" \
                same_results "$compiler" "$flag" "$dir"
        fi
    done
    [ "$kind" = clang ] && clangxx=$compiler
done

if [ -n "${clangxx:-}" ]; then
    arm_code "" >"$work/arm.normal.txt"
    check "clang for ARM: the normal code" test -s "$work/arm.normal.txt"
    for flag in "${flags[@]}"; do
        case "$flag" in
            -ffp-contract=fast | -freciprocal-math | -funsafe-math-optimizations) continue ;;
        esac
        what="$clangxx --target=aarch64-linux-gnu $flag"
        if refused "$clangxx" "$flag"; then
            check "$what: refused, naming $(named "$flag")" true
        else
            check "$what: undone by the sources, the normal code" \
                cmp -s "$work/arm.normal.txt" <(arm_code "$flag")
        fi
    done
fi
summary "relaxed arithmetic"
