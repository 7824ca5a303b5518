#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Every platform's transcript of one function's case table must be the committed one
# (tests/cases/transcript.FUNCTION.txt), byte for byte: the transcripts already write a NaN
# whose payload is left open as "NaN" and the processor's own default NaN as "NaN.default",
# so equal files are equal results under that rule. A commit that changes any bit of any
# result fails here even when every platform agrees; `make pin-transcripts` rewrites the
# committed files when a change is meant, and NEWS then says why.
#   pinned.sh COMMITTED DIR FUNCTION PLATFORM...
set -u
committed=$1
dir=$2
function=$3
shift 3
failures=0
if [ ! -s "$committed" ]; then
    echo "FAIL  no committed transcript $committed"
    exit 1
fi
for platform in "$@"; do
    transcript=$dir/$platform.$function.txt
    if [ ! -s "$transcript" ]; then
        echo "FAIL  $platform: no transcript (did its run fail?)"
        failures=$((failures + 1))
    elif ! cmp -s "$committed" "$transcript"; then
        echo "FAIL  $platform differs from the committed transcript:"
        diff "$committed" "$transcript" | head -10
        failures=$((failures + 1))
    else
        echo "ok    $platform"
    fi
done
echo "$function compared with $committed on: $*"
if [ "$failures" -ne 0 ]; then
    echo "(if the change is meant: make pin-transcripts, and say why in NEWS)"
fi
echo "$function: $(($# - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
