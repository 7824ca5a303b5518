#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Every flag that relaxes the arithmetic, with each compiler, does what the table below says:
# either it stops the build of every numerical source with an #error that names it, where
# the compiler shows the flag by a macro, or the sources undo it themselves, where it shows
# none: both functions built with it (at -O3 for an FMA-capable processor, where it has the
# most room) give the normal build's transcripts of the case table, bit for bit, which must
# be the committed ones.
#   fast_math_refused.sh SOURCE_ROOT WORK_DIR RUNNER HOST_DIR NORMAL_DIR COMPILER...
# RUNNER is the case runner, HOST_DIR the folder of our test host's libraries, NORMAL_DIR the
# folder of the normal build's quenlatMEX.mexa64 and brastelMEX.mexa64, which must give the
# committed transcripts here too. RUN, if set, is the command that runs code for an
# FMA-capable processor here (qemu-x86_64 -cpu Haswell). LLVM_OBJDUMP disassembles.
# OWN_API_DIR is the build's folder of its own host-call declarations (cmake/Mex.cmake,
# MEX_OWN_API_DIR), which the entry points need beside src/mexapi.
set -u
root=$1
work=$2
runner=$3
host=$4
normal=$5
shift 5
source "$(dirname "$0")/../shape/check.sh"
read -r -a run <<<"${RUN:-}"

# For each compiler and flag (or group of flags), what is expected:
#   refused NAME  every numerical source stops with an #error whose message names NAME as a
#                 flag to build without (a name in parentheses, as in "(parts of
#                 -ffast-math)", is an aside and does not count);
#   undone        every numerical source builds, and both functions give the normal
#                 build's transcripts; for clang-arm (clang for 64-bit ARM), whose code cannot run
#                 here, the code of each numerical source is the code built without it.
# gcc and clang are the compilers for x86, told apart by their --version. A flag that the
# table leaves out for a compiler is one the README says never to pass to it: clang's
# -ffp-contract=fast, which fuses whatever the sources say and which no macro shows, and
# for ARM also -freciprocal-math and -funsafe-math-optimizations, which turn divisions
# into multiplications there (clang 14 ignores float_control for ARM). The other parts of
# -ffast-math that a compiler shows by a macro (-fno-math-errno, shown by both, and
# -fno-signed-zeros and -fno-trapping-math, shown by GCC) are accepted: they leave every
# result as it is. For ARM, -fno-math-errno is left out too: it changes the code (the square
# root no longer calls the library for a negative argument, which it does only to set
# errno), but not the square root's result.
table='
gcc       | -ffast-math                                            | refused -ffast-math
gcc       | -Ofast                                                 | refused -ffast-math
gcc       | -funsafe-math-optimizations                            | refused -funsafe-math-optimizations
gcc       | -freciprocal-math                                      | refused -freciprocal-math
gcc       | -ffinite-math-only                                     | refused -ffinite-math-only
gcc       | -fassociative-math -fno-signed-zeros -fno-trapping-math | refused -fassociative-math
gcc       | -fassociative-math                                     | undone
gcc       | -ffast-math -fno-fast-math                             | undone
gcc       | -ffp-contract=fast                                     | undone
gcc       | -fno-math-errno                                        | undone
gcc       | -fno-signed-zeros                                      | undone
gcc       | -fno-trapping-math                                     | undone
clang     | -ffast-math                                            | refused -ffast-math
clang     | -Ofast                                                 | refused -ffast-math
clang     | -ffinite-math-only                                     | refused -ffinite-math-only
clang     | -funsafe-math-optimizations                            | undone
clang     | -fassociative-math                                     | undone
clang     | -ffast-math -fno-fast-math                             | undone
clang     | -freciprocal-math                                      | undone
clang     | -fassociative-math -fno-signed-zeros -fno-trapping-math | undone
clang     | -fno-math-errno                                        | undone
clang     | -fno-signed-zeros                                      | undone
clang     | -fno-trapping-math                                     | undone
clang-arm | -ffast-math                                            | refused -ffast-math
clang-arm | -Ofast                                                 | refused -ffast-math
clang-arm | -ffinite-math-only                                     | refused -ffinite-math-only
clang-arm | -fassociative-math                                     | undone
clang-arm | -fassociative-math -fno-signed-zeros -fno-trapping-math | undone
clang-arm | -fno-signed-zeros                                      | undone
clang-arm | -fno-trapping-math                                     | undone
'
sources=(src/normalization/normalize_channels.cpp src/framing/frame_signal.cpp
         src/definition/normalize_definition.cpp src/definition/frame_definition.cpp)
declare -A function_sources=(
    [quenlatMEX]="src/normalization/quenlatMEX.cpp src/normalization/normalize_channels.cpp"
    [brastelMEX]="src/framing/brastelMEX.cpp src/framing/frame_signal.cpp")
arm=--target=aarch64-linux-gnu

# stops COMPILER FLAG...: for each numerical source, one line: the message of the #error it
# stops with, "builds", or the first error line of any other failure.
stops() {
    local compiler=$1 source output message
    shift
    for source in "${sources[@]}"; do
        if output=$("$compiler" -std=c++17 "$@" -fsyntax-only -I"$root/src/mexapi" "$root/$source" 2>&1); then
            echo builds
            continue
        fi
        message=$(sed -n 's/^[^ ]*: error: \(#error \)\{0,1\}"\(.*\)"$/\2/p' <<<"$output" | head -1)
        echo "${message:-other failure: $(grep -m1 'error' <<<"$output")}"
    done
}

# names MESSAGE NAME: MESSAGE, its parentheses set aside, names the flag NAME.
names() {
    local text
    text=" $(sed 's/([^)]*)//g' <<<"$1") "
    [[ $text =~ [\ ,]$2[\ ,:] ]]
}

# refused NAME LINES...: every line (stops' output) is a message that names NAME.
refused() {
    local name=$1 line
    shift
    for line in "$@"; do
        names "$line" "$name" || { echo "      not refused naming $name: $line"; return 1; }
    done
}

# built LINES...: every numerical source builds.
built() {
    local line
    for line in "$@"; do
        [ "$line" = builds ] || { echo "      stops: $line"; return 1; }
    done
}

# same_results COMPILER DIR FLAG...: both functions built with the flags give the normal
# build's transcripts (which the first checks hold to the committed ones, with the one diff
# a changed text gives).
same_results() {
    local compiler=$1 dir=$2 name
    shift 2
    mkdir -p "$dir"
    for name in "${!function_sources[@]}"; do
        # shellcheck disable=SC2086
        (cd "$root" && "$compiler" -std=c++17 -O3 -march=haswell "$@" -fPIC -shared \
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

# arm_code FLAG...: the instructions of the two functions' numerical sources built by clang
# for 64-bit ARM at -O3 with the flags (none: the normal code).
arm_code() {
    local source
    for source in "${sources[@]:0:2}"; do
        "$clangxx" "$arm" -std=c++17 -O3 "$@" -c -I"$root/src/mexapi" -DMEXAPI_OWN_DECLARATIONS \
            "$root/$source" -o "$work/arm.o" || return 1
        "$LLVM_OBJDUMP" -d --no-show-raw-insn "$work/arm.o" | sed -n 's/^ *[0-9a-f]*: *\t//p'
    done
}

# undone DIR and undone_arm: for the row being read (compiler, flags, lines), every source
# builds, and the functions give the normal build's transcripts (built in DIR), or the code
# for ARM is the normal code.
undone() {
    built "${lines[@]}" && same_results "$compiler" "$1" "${flags[@]}"
}
undone_arm() {
    built "${lines[@]}" && cmp -s "$work/arm.normal.txt" <(arm_code "${flags[@]}")
}

# pinned NAME: the normal build's transcript of NAME is the committed one. If not, the first
# line that differs, and where the diff is: host.pinned.NAME holds the same file to the same
# transcript and shows it (a changed text or result is shown there, not again here, and not
# once per flag).
pinned() {
    local committed=$root/tests/cases/transcript.$1.txt
    cmp -s "$committed" "$work/normal.$1.txt" && return 0
    echo "      first differs at $(cmp "$committed" "$work/normal.$1.txt" | sed 's/.*differ: //');" \
        "the diff is host.pinned.$1's (if the change is meant: make pin-transcripts," \
        "and say why in NEWS)"
    return 1
}

mkdir -p "$work"
for name in "${!function_sources[@]}"; do
    LD_LIBRARY_PATH=$host "$runner" "$name" "$normal/$name.mexa64" "$work/normal.$name.txt" \
        >"$work/normal.$name.log" 2>&1
    check "the normal build's $name gives the committed transcript" pinned "$name"
done

declare -A compilers=()
for compiler in "$@"; do
    if "$compiler" --version | grep -q clang; then
        compilers[clang]=$compiler
        compilers[clang-arm]=$compiler
    else
        compilers[gcc]=$compiler
    fi
done
if [ -n "${compilers[clang-arm]:-}" ]; then
    clangxx=${compilers[clang-arm]}
    arm_code >"$work/arm.normal.txt"
    check "clang for ARM: the normal code" test -s "$work/arm.normal.txt"
fi

while IFS='|' read -r kind flags expected; do
    read -r kind <<<"$kind"
    read -r -a flags <<<"$flags"
    read -r outcome name <<<"$expected"
    [ -n "$kind" ] || continue
    compiler=${compilers[$kind]:-}
    if [ -z "$compiler" ]; then
        check "$kind: no such compiler given ($*)" false
        continue
    fi
    target=()
    [ "$kind" = clang-arm ] && target=("$arm")
    what="$compiler ${target[*]}${target:+ }${flags[*]}"
    mapfile -t lines < <(stops "$compiler" "${target[@]}" "${flags[@]}")
    if [ "$outcome" != refused ] && [ "$outcome" != undone ]; then
        check "$kind ${flags[*]}: no such expectation \"$expected\"" false
    elif [ "$outcome" = refused ]; then
        check "$what: refused, naming $name" refused "$name" "${lines[@]}"
    elif [ "$kind" = clang-arm ]; then
        check "$what: undone by the sources, the normal code" undone_arm
    else
        check "$what: undone by the sources, the normal build's transcripts" undone \
            "$work/$kind$(tr ' ' '_' <<<"${flags[*]}")"
    fi
done <<<"$table"
summary "relaxed arithmetic"
