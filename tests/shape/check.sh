# SPDX-License-Identifier: BSD-3-Clause
# Sourced by the shape scripts and the release check (tests/release/unpack.sh): check
# DESCRIPTION COMMAND... runs one check, prints its verdict and fails with it; summary NAME
# prints the closing line and gives the exit status.
failures=0
checks=0
check() {
    local what=$1; shift
    checks=$((checks + 1))
    if "$@"; then echo "ok    $what"; return 0; fi
    echo "FAIL  $what"
    failures=$((failures + 1))
    return 1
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

# fenced_streams OBJDUMP FILE: FILE (x86 code) holds non-temporal stores, with which the
# kernels write large outputs, and a fence (sfence or mfence) that orders them before the
# host reads the output; no result test can see a missing fence. The stores lie in helpers
# of the function that fences, so the check is per file: each holds one function, which
# fences once after its streaming stores. The fence's place, kernel by kernel, is
# unit.FenceOrder's (tests/unit/fence_order_test.cpp).
fenced_streams() {
    local code stores fences
    code=$("$1" -d --no-show-raw-insn "$2")
    stores=$(grep -cE '\s(v?movnt(pd|ps|dq|i[lq]?|q|sd|ss)|v?maskmov(dqu|q))\s' <<<"$code")
    fences=$(grep -cE '\s[sm]fence(\s|$)' <<<"$code")
    [ "$stores" -gt 0 ] && [ "$fences" -gt 0 ] && return 0
    echo "      $stores non-temporal stores, $fences fences"
    return 1
}

# From the host-call list LIST (src/mexapi/host_calls.txt): host_calls LIST PLATFORM [LIBRARY]
# prints the symbols PLATFORM imports (from LIBRARY alone, if given), one a line;
# host_libraries LIST PLATFORM the libraries it links, in their order.
host_calls() {
    awk -v platform="$2" -v library="${3:-}" '
        /^#/ || NF < 3 || $2 == "-" || (library != "" && $1 != library) { next }
        { for (i = 3; i <= NF; i++) if ($i == "all" || $i == platform) { print $2; next } }' "$1"
}
host_libraries() {
    awk -v platform="$2" '
        /^#/ || NF < 3 || seen[$1] { next }
        { for (i = 3; i <= NF; i++) if ($i == "all" || $i == platform) { seen[$1] = 1; print $1; next } }' "$1"
}
