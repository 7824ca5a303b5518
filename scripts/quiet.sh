#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Runs one step of the build quietly: LOG receives everything the command prints, the screen
# only what it writes to its error stream (compiler errors and warnings, CMake's messages),
# and on a failure the name of the log. With VERBOSE set, the command runs as it is and
# prints everything.
#   quiet.sh LOG COMMAND [ARGUMENT...]
#   quiet.sh --results LOG COMMAND [ARGUMENT...]
#       for a test run: the screen also receives what the command prints, except ctest's
#       "Start" lines (the result line of every test, its output on a failure, the summary)
set -u
results=
if [ "${1-}" = --results ]; then
    results=1
    shift
fi
log=$1
shift
if [ -n "${VERBOSE-}" ]; then
    exec "$@"
fi

mkdir -p "$(dirname "$log")"
: > "$log"
if [ -n "$results" ]; then
    "$@" 2>&1 | tee -a "$log" | grep --line-buffered -v -E '^ *Start +[0-9]+: '
    status=${PIPESTATUS[0]}
else
    # The error stream goes to the log and the screen, the output stream to the log alone.
    exec 3>>"$log"
    "$@" 2>&1 1>&3 3>&- | tee -a "$log" >&2
    status=${PIPESTATUS[0]}
    exec 3>&-
fi
if [ "$status" -ne 0 ]; then
    echo "failed: $*" >&2
    echo "the whole output: $log" >&2
fi
exit "$status"
