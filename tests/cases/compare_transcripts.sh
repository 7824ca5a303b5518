#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The transcripts of one function's case table (what every call printed, raised and
# returned, doubles by their bits) of every platform that ran it, each held to one reference
# byte for byte. The transcripts write a NaN whose payload is left open as "NaN" and the
# processor's own default NaN as "NaN.default", so equal files are equal results under that
# rule.
#   compare_transcripts.sh REFERENCE_NAME REFERENCE_FILE DIR FUNCTION PLATFORM...
# (each platform's transcript is DIR/PLATFORM.FUNCTION.txt). A difference is shown once, with
# its first ten diff lines; each further platform with the same transcript is named only.
set -u
name=$1
reference=$2
dir=$3
function=$4
shift 4
if [ ! -s "$reference" ]; then
    echo "FAIL  no transcript $reference ($name)"
    exit 1
fi
failures=0
# A difference is shown once: a platform whose transcript is one already shown says so.
shown=()
for platform in "$@"; do
    transcript=$dir/$platform.$function.txt
    same_as=
    for other in "${shown[@]+"${shown[@]}"}"; do
        if cmp -s "$dir/$other.$function.txt" "$transcript"; then
            same_as=$other
            break
        fi
    done
    if [ ! -s "$transcript" ]; then
        echo "FAIL  $platform: no transcript (did its run fail?)"
        failures=$((failures + 1))
    elif cmp -s "$reference" "$transcript"; then
        echo "ok    $platform"
    elif [ -n "$same_as" ]; then
        echo "FAIL  $platform: the same difference as $same_as"
        failures=$((failures + 1))
    else
        echo "FAIL  $platform differs from $name:"
        diff "$reference" "$transcript" | head -10
        shown+=("$platform")
        failures=$((failures + 1))
    fi
done
echo "$function compared with $name on: $*"
echo "$function: $(($# - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
