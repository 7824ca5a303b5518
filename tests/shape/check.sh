# SPDX-License-Identifier: BSD-3-Clause
# Sourced by the shape scripts: check DESCRIPTION COMMAND... runs one check and prints its
# verdict; summary NAME prints the closing line and gives the exit status.
failures=0
checks=0
check() {
    local what=$1; shift
    checks=$((checks + 1))
    if "$@"; then echo "ok    $what"; else echo "FAIL  $what"; failures=$((failures + 1)); fi
}
summary() {
    echo "$1: $((checks - failures)) passed, $failures failed"
    [ "$failures" -eq 0 ]
}

# The x87 instructions in FILE that compute or load (storing a double that the host
# returned in an x87 register, as the 32-bit calling convention has it, is no arithmetic).
x87_arithmetic() {
    objdump -d --no-show-raw-insn "$1" | grep -cE '\s(f(add|sub|subr|mul|div|divr|sqrt|ld|ild|prem|scale)[lsp]?)\s' || true
}
