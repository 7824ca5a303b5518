#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# A module built without -ffp-contract=off holds no fused multiply-add: the sources forbid
# contraction themselves, whatever the compiler's default. The check first finds the
# module's multiplications, so it is known to be reading the routines' code.
#   no_fused.sh FILE aarch64|x86_64
# LLVM_OBJDUMP names the disassembler (by default llvm-objdump on the path).
set -u
file=$1
arch=$2
source "$(dirname "$0")/../shape/check.sh"

# The mnemonic of every instruction, one per line.
mnemonics=$("${LLVM_OBJDUMP:-llvm-objdump}" -d --no-show-raw-insn "$file" | awk -F'\t' '/^ *[0-9a-f]+:/ { print $2 }')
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
summary "$(basename "$file")"
