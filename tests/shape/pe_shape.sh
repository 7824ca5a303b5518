#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The shape of a Windows deliverable, as a host's loader sees it.
#   pe_shape.sh FILE FORMAT CREATION   (FORMAT: pei-x86-64 or pei-i386)
set -u
file=$1
format=$2
creation=$3
source "$(dirname "$0")/check.sh"

dump=$(objdump -p "$file")
name=$(basename "$file")
export_name=$(awk '/^Name / { print $NF; exit }' <<<"$dump")
exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | awk '/\[ *[0-9]+\]/ { print $NF }' | tr '\n' ' ')
dlls=$(awk '/DLL Name:/ { print $3 }' <<<"$dump" | tr '[:upper:]' '[:lower:]' | sort | tr '\n' ' ')
imports_of() { # the names imported from one DLL
    awk -v dll="$1" '/DLL Name:/ { inside = ($3 == dll); next } inside && /^\t[0-9a-f]+\t/ { print $NF }' <<<"$dump"
}
all_imports=$(awk '/DLL Name:/ { inside = 1; next } inside && /^\t[0-9a-f]+\t/ { print $NF }' <<<"$dump")
mx_imports=$(imports_of libmx.dll | sort | tr '\n' ' ')
mex_imports=$(imports_of libmex.dll | sort | tr '\n' ' ')

expected_mx=$(printf '%s\n' "$creation" mxGetM mxGetN mxGetPr mxGetScalar mxIsComplex mxIsDouble \
    mxIsNumeric mxIsSparse | sort | tr '\n' ' ')

check "is $format" grep -q "file format $format" <<<"$(objdump -f "$file")"
check "export directory names the file ($export_name)" test "$export_name" = "$name"
check "exports mexFunction alone, undecorated" test "$exports" = "mexFunction "
entry=$(awk '$1 == "AddressOfEntryPoint" { print $2 }' <<<"$dump")
tls_size=$(awk '$1 == "Entry" && $2 == "9" { print $4 }' <<<"$dump")
sections=$(objdump -h "$file" | awk '$1 ~ /^[0-9]+$/ { print $2 }' | tr '\n' ' ')

check "imports from libmx.dll and libmex.dll only ($dlls)" test "$dlls" = "libmex.dll libmx.dll "
check "no entry point: the loader runs nothing of ours (AddressOfEntryPoint $entry)" \
    bash -c '[[ $0 =~ ^0+$ ]]' "$entry"
check "no TLS callbacks (TLS directory size $tls_size)" bash -c '[[ $0 =~ ^0+$ ]]' "$tls_size"
check "no allocator imported" bash -c '! grep -qiE "alloc|free" <<<"$0"' "$all_imports"
check "imports the host calls from libmx, creation as $creation" test "$mx_imports" = "$expected_mx"
check "imports mexErrMsgTxt and mexPrintf from libmex" test "$mex_imports" = "mexErrMsgTxt mexPrintf "
if [ "$format" = pei-x86-64 ]; then
    # A host that ends a call from mexErrMsgTxt by throwing unwinds through our frames.
    check "keeps unwind data (.pdata, .xdata)" \
        bash -c '[[ " $0 " == *" .pdata "* && " $0 " == *" .xdata "* ]]' "$sections"
fi
check "SSE2 arithmetic only, no x87" test "$(x87_arithmetic "$file")" = 0

summary "$name"
