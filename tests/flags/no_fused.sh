#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# A module built without -ffp-contract=off holds no fused multiply-add: the sources forbid
# contraction themselves, whatever the compiler's default. The check first finds the
# module's multiplications, so it is known to be reading the routines' code.
#   no_fused.sh FILE aarch64|x86_64 [two-lane]
# With two-lane (aarch64), the module's arithmetic must also work on two doubles per NEON
# instruction: the kernels' generic vectors made 128-bit NEON.
# LLVM_OBJDUMP names the disassembler (by default llvm-objdump on the path).
set -u
file=$1
arch=$2
lanes=${3:-}
source "$(dirname "$0")/../shape/check.sh"

# The mnemonic of every instruction, one per line, with its arrangement where the
# disassembler writes it as a suffix (Apple's syntax, for Mach-O: fadd.2d v0, v1, v2) and
# not on the operands (fadd v0.2d, v1.2d, v2.2d): the two forms as fadd and fadd.2d.
instructions=$("${LLVM_OBJDUMP:-llvm-objdump}" -d --no-show-raw-insn "$file" | awk -F'\t' '/^ *[0-9a-f]+:/ {
    split($2, m, "."); arrangement = m[2]
    if (arrangement == "" && match($3, /\.[0-9]+[bhsd]/)) arrangement = substr($3, RSTART + 1, RLENGTH - 1)
    print m[1] (arrangement == "" ? "" : "." arrangement) }')
mnemonics=$(sed 's/\..*//' <<<"$instructions")
if [ "$arch" = aarch64 ]; then
    # scalar fmadd/fmsub/fnmadd/fnmsub, vector fmla/fmls, and the SVE forms
    multiply='^fmul$'
    fused='^(fn?madd|fn?msub|fn?ml[as]|fn?mad|fn?msb)$'
else
    # vfmadd*, vfmsub*, vfnmadd*, vfnmsub* (FMA3), vfmaddsub*, vfmsubadd*, and FMA4's forms
    multiply='^v?mul[ps]d$'
    fused='^vfn?m(add|sub)'
fi
found=$(grep -E "$fused" <<<"$mnemonics" | sort | uniq -c | tr -s ' ' | tr '\n' ';')
check "multiplies in double precision" grep -qE -e "$multiply" -e "$fused" <<<"$mnemonics"
check "holds no fused multiply-add${found:+ (found:$found)}" test -z "$found"
if [ "$lanes" = two-lane ]; then
    pairs=$(grep -E '^f(add|sub|mul|div)\.2d$' <<<"$instructions" | sort | uniq -c | tr -s ' ' | tr '\n' ';')
    check "computes on two doubles at once (found:${pairs:- none})" test -n "$pairs"
fi
summary "$(basename "$file")"
