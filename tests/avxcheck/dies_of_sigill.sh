#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Runs a command that must end with an illegal instruction (SIGILL): passes if it does.
#   dies_of_sigill.sh COMMAND...
ulimit -c 0
"$@"
status=$?
if [ "$status" -eq $((128 + 4)) ]; then
    echo "ok    ended with an illegal instruction, as expected"
    exit 0
fi
echo "FAIL  exit status $status, expected an illegal instruction (132)"
exit 1
