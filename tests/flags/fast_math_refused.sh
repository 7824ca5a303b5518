#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Every numerical source refuses to compile with -ffast-math, with a message that says why.
#   fast_math_refused.sh SOURCE_ROOT COMPILER...
set -u
root=$1
shift
source "$(dirname "$0")/../shape/check.sh"

refused() {
    local compiler=$1 source=$2 output
    output=$("$compiler" -std=c++17 -ffast-math -fsyntax-only -I"$root/mexapi" "$source" 2>&1) && return 1
    grep -q -- '#error "-ffast-math reorders and fuses floating-point operations' <<<"$output"
}

for compiler in "$@"; do
    for source in normalization/normalize_channels.cpp framing/frame_signal.cpp \
                  tests/definition/normalize_definition.cpp tests/definition/frame_definition.cpp; do
        check "$compiler -ffast-math $source: refused with the reason" refused "$compiler" "$root/$source"
    done
done
summary "fast-math"
