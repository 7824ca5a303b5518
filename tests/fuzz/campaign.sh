#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The long fuzzing campaign (make fuzz): RUNS fuzzed calls of each function, both targets at
# once, each in one process, from the committed seeds.
#
#   tests/fuzz/campaign.sh ASAN_BUILD_DIR [RUNS]
#
# Logs go to ASAN_BUILD_DIR/campaign/NAME.log; prints each target's closing figures and
# exits non-zero if either found anything.
set -u
build=$1 runs=${2:-10000000}
here=$(cd "$(dirname "$0")" && pwd)
# The functions and their fuzz targets, from the build's manifest (cmake/Manifest.cmake).
if [ ! -f "$build/manifest.cmake" ]; then
    echo "fuzz: no build in $build (it has no manifest.cmake); make fuzz makes it" >&2
    exit 2
fi
manifest() { # manifest KEY: the value of an entry, its list items separated by spaces
    sed -n "s/^set(manifest\.${1//./\\.} \"\(.*\)\")\$/\1/p" "$build/manifest.cmake" | tr ';' ' '
}
names=$(manifest modules)
out=$build/campaign
mkdir -p "$out"
pids=()
for name in $names; do
    "$here/run.sh" "$(manifest "fuzz.$name")" "$here/corpus/$name" \
        "$out/$name" -runs="$runs" >"$out/$name.log" 2>&1 &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
for name in $names; do
    echo "== $name"
    grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)|ERROR|SUMMARY' \
        "$out/$name.log"
done
[ $status -eq 0 ] && echo "fuzz: no crash and no sanitizer report in $runs calls of each function"
exit $status
