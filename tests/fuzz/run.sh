#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# One fuzzing run of one target, starting from its committed seeds.
#
#   tests/fuzz/run.sh TARGET SEEDS WORK [libFuzzer options...]
#
# New inputs go to WORK/corpus (the committed seeds stay as they are), a crashing input to
# WORK/artifacts. Exits non-zero when the fuzzer found a crash or a sanitizer report.
set -eu
target=$1 seeds=$2 work=$3
shift 3
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
exec "$target" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$@" "$work/corpus" "$seeds"
