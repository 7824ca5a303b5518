#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The shape of a Linux deliverable, as a host's loader sees it.
#   elf_shape.sh FILE HOST_CALLS PLATFORM PROCESSOR
# HOST_CALLS: src/mexapi/host_calls.txt; PROCESSOR: x86_64, x86 or aarch64 (the x86 files
# hold SSE2 arithmetic and fenced streaming stores, which the ARM kernels do not use).
set -u
file=$1
list=$2
platform=$3
processor=$4
case $processor in
    x86_64 | x86 | aarch64) ;;
    *) echo "elf_shape.sh: unknown processor $processor" >&2; exit 2 ;;
esac
source "$(dirname "$0")/check.sh"
allowed=$(host_calls "$list" "$platform" | tr '\n' ' ')
creation=$(host_calls "$list" "$platform" mx | grep '^mxCreateDoubleMatrix')
libraries=$(host_libraries "$list" "$platform" | sed 's/.*/lib&.so/' | tr '\n' ' ')

dynsyms=$(readelf --dyn-syms -W "$file" | awk 'NR > 3 && $8 != "" { print $5, $7, $8 }')
# (an ABS symbol named after a version node marks the node, it is no export)
exported=$(awk '$1 != "LOCAL" && $2 != "UND" && $2 != "ABS" { print $3 }' <<<"$dynsyms" | sort -u)
imported=$(awk '$2 == "UND" && $3 != "" { print $3 }' <<<"$dynsyms" | sed 's/ (.*//' | sort -u)
needed=$(readelf -d -W "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
dynamic=$(readelf -d -W "$file")
headers=$(readelf -l -W "$file")

only_host_calls() {
    local sym
    for sym in $imported; do
        [[ " $allowed " == *" $sym "* ]] || { echo "      unexpected import $sym"; return 1; }
    done
}

check "exports mexFunction alone, in node MEX" test "$exported" = "mexFunction@@MEX"
check "binds matrix creation as $creation" grep -qx "$creation" <<<"$imported"
check "imports host calls only" only_host_calls
check "needs ${libraries% }, in that order" test "$needed" = "$libraries"
check "no C or C++ runtime, no GLIBC version" bash -c "! readelf -V -W '$file' | grep -q GLIBC"
check "keeps unwind tables" grep -q GNU_EH_FRAME <<<"$headers"
check "runs nothing when loaded" bash -c "! grep -qE '\((INIT|FINI|INIT_ARRAY|FINI_ARRAY|PREINIT_ARRAY)\)' <<<\"\$0\"" "$dynamic"
check "no search path of the build machine" bash -c "! grep -qE '\((RPATH|RUNPATH)\)' <<<\"\$0\"" "$dynamic"
check "no text relocations" bash -c "! grep -q TEXTREL <<<\"\$0\"" "$dynamic"
check "stack not executable" bash -c "grep GNU_STACK <<<\"\$0\" | grep -qv RWE" "$headers"
# The base version definition names the file as the host loads it (GNU ld writes the output
# file's name, lld the output path unless the file has a soname: add_mex gives it one there),
# so the same sources give the same bytes wherever they are built.
base=$(readelf -V -W "$file" | sed -n 's/.*Flags: BASE .*Name: //p')
check "base version definition names the file ($base)" test "$base" = "$(basename "$file")"
if [ "$processor" = aarch64 ]; then
    check "is an AArch64 file" grep -q "Machine: *AArch64" <<<"$(readelf -h "$file")"
else
    check "SSE2 arithmetic only, no x87" test "$(x87_arithmetic "$file")" = 0
    check "streaming stores, then a fence" fenced_streams objdump "$file"
fi

summary "$(basename "$file")"
