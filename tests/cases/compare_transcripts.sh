#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The transcripts of one function's case table (what every call printed, raised and
# returned, doubles by their bits) of every platform that ran it, each held to one reference
# byte for byte. The transcripts write a NaN whose payload is left open as "NaN" and the
# processor's own default NaN as "NaN.default", so equal files are equal results under that
# rule.
#   compare_transcripts.sh REFERENCE_NAME REFERENCE_FILE DIR FUNCTION PLATFORM...
# (each platform's transcript is DIR/PLATFORM.FUNCTION.txt)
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
for platform in "$@"; do
    transcript=$dir/$platform.$function.txt
    if [ ! -s "$transcript" ]; then
        echo "FAIL  $platform: no transcript (did its run fail?)"
        failures=$((failures + 1))
    elif ! cmp -s "$reference" "$transcript"; then
        echo "FAIL  $platform differs from $name:"
        diff "$reference" "$transcript" | head -10
        failures=$((failures + 1))
    else
        echo "ok    $platform"
    fi
done
echo "$function compared with $name on: $*"
echo "$function: $(($# - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
