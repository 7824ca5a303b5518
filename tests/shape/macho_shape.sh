#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The shape of a macOS deliverable: it cannot run here, so its structure is all we check.
#   macho_shape.sh FILE MINIMUM_MACOS
# LLVM_OBJDUMP and LLVM_NM name the tools (by default llvm-objdump and llvm-nm on the path).
set -u
file=$1
minimum=$2
source "$(dirname "$0")/check.sh"

objdump=${LLVM_OBJDUMP:-llvm-objdump}
nm=${LLVM_NM:-llvm-nm}
headers=$("$objdump" --macho --private-headers "$file")
header=$(grep -A1 'magic' <<<"$headers" | tail -1)
minos=$(awk '/LC_VERSION_MIN_MACOSX/ { getline; getline; print $2; exit } /LC_BUILD_VERSION/ { found = 1 } found && $1 == "minos" { print $2; exit }' <<<"$headers")
dylibs=$(awk '/cmd LC_LOAD_DYLIB/ { getline; getline; print $2 }' <<<"$headers" | tr '\n' ' ')
exported=$("$nm" -g --defined-only "$file" | awk '{ print $NF }' | tr '\n' ' ')
undefined=$("$nm" -u "$file" | awk '{ print $NF }' | sort | tr '\n' ' ')
expected_undefined=$(printf '%s\n' _mexErrMsgTxt _mexPrintf _mxCreateDoubleMatrix_700 _mxGetM _mxGetN \
    _mxGetPr _mxGetScalar _mxIsComplex _mxIsDouble _mxIsNumeric _mxIsSparse dyld_stub_binder |
    sort | tr '\n' ' ')

check "Mach-O x86_64 bundle" grep -qE 'MH_MAGIC_64 +X86_64 .* BUNDLE' <<<"$header"
check "minimum macOS $minimum (found $minos)" test "$minos" = "$minimum"
check "loads libmx, libmex, libmat by @rpath, and libSystem only" \
    test "$dylibs" = "@rpath/libmx.dylib @rpath/libmex.dylib @rpath/libmat.dylib /usr/lib/libSystem.B.dylib "
check "exports _mexFunction alone" test "$exported" = "_mexFunction "
check "binds the host calls only, creation as _mxCreateDoubleMatrix_700" \
    test "$undefined" = "$expected_undefined"
sections=$("$objdump" --macho --section-headers "$file")
check "keeps unwind information" grep -q __unwind_info <<<"$sections"
# dyld runs the functions listed in these sections, or named by LC_ROUTINES, on load and exit.
check "runs nothing when loaded or unloaded (no initializer or terminator)" \
    bash -c '! grep -qE "__mod_init_func|__mod_term_func|__init_offsets" <<<"$0" &&
             ! grep -qE "cmd LC_ROUTINES" <<<"$1"' "$sections" "$headers"

summary "$(basename "$file")"
