#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The transcripts of one function's case table (what every call printed, raised and
# returned, doubles by their bits) must be identical on every platform that ran it.
#   same_everywhere.sh DIR FUNCTION PLATFORM...
set -u
dir=$1
function=$2
shift 2
reference=$dir/$1.$function.txt
failures=0
for platform in "$@"; do
    transcript=$dir/$platform.$function.txt
    if [ ! -s "$transcript" ]; then
        echo "FAIL  $platform: no transcript (did its run fail?)"
        failures=$((failures + 1))
    elif ! cmp -s "$reference" "$transcript"; then
        echo "FAIL  $platform differs from $1:"
        diff "$reference" "$transcript" | head -10
        failures=$((failures + 1))
    else
        echo "ok    $platform"
    fi
done
echo "$function ran on: $*"
echo "$function: $(($# - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
