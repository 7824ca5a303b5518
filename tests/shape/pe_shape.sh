#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The shape of a Windows deliverable, as a host's loader sees it.
#   pe_shape.sh FILE HOST_CALLS PLATFORM PROCESSOR   (HOST_CALLS: src/mexapi/host_calls.txt,
#                                                  PROCESSOR: x86_64 or x86)
set -u
file=$1
list=$2
platform=$3
case $4 in
    x86_64) format=pei-x86-64 ;;
    x86) format=pei-i386 ;;
    *) echo "pe_shape.sh: unknown processor $4" >&2; exit 2 ;;
esac
source "$(dirname "$0")/check.sh"
creation=$(host_calls "$list" "$platform" mx | grep '^mxCreateDoubleMatrix')
expected_dlls=$(host_libraries "$list" "$platform" | sed 's/.*/lib&.dll/' | sort | tr '\n' ' ')
expected_mx=$(host_calls "$list" "$platform" mx | sort | tr '\n' ' ')
expected_mex=$(host_calls "$list" "$platform" mex | sort | tr '\n' ' ')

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

check "is $format" grep -q "file format $format" <<<"$(objdump -f "$file")"
check "export directory names the file ($export_name)" test "$export_name" = "$name"
check "exports mexFunction alone, undecorated" test "$exports" = "mexFunction "
entry=$(awk '$1 == "AddressOfEntryPoint" { print $2 }' <<<"$dump")
tls_size=$(awk '$1 == "Entry" && $2 == "9" { print $4 }' <<<"$dump")
sections=$(objdump -h "$file" | awk '$1 ~ /^[0-9]+$/ { print $2 }' | tr '\n' ' ')

check "imports from ${expected_dlls% } only ($dlls)" test "$dlls" = "$expected_dlls"
check "no entry point: the loader runs nothing of ours (AddressOfEntryPoint $entry)" \
    bash -c '[[ $0 =~ ^0+$ ]]' "$entry"
check "no TLS callbacks (TLS directory size $tls_size)" bash -c '[[ $0 =~ ^0+$ ]]' "$tls_size"
check "no allocator imported" bash -c '! grep -qiE "alloc|free" <<<"$0"' "$all_imports"
check "imports the host calls from libmx, creation as $creation" test "$mx_imports" = "$expected_mx"
check "imports ${expected_mex% } from libmex" test "$mex_imports" = "$expected_mex"
if [ "$format" = pei-x86-64 ]; then
    # A host that ends a call from mexErrMsgTxt by throwing unwinds through our frames.
    check "keeps unwind data (.pdata, .xdata)" \
        bash -c '[[ " $0 " == *" .pdata "* && " $0 " == *" .xdata "* ]]' "$sections"
fi
check "SSE2 arithmetic only, no x87" test "$(x87_arithmetic "$file")" = 0
check "streaming stores, then a fence" fenced_streams objdump "$file"

summary "$name"
