#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The shape of a macOS deliverable, as dyld sees it (the code itself runs here through our own
# Mach-O loader, in host.macos64.* and host.macos-arm64.*).
#   macho_shape.sh FILE HOST_CALLS PLATFORM MINIMUM_MACOS PROCESSOR EXPORTS
# HOST_CALLS: src/mexapi/host_calls.txt; PROCESSOR: x86_64 or aarch64; EXPORTS: the C names of
# the functions it exports, separated by commas.
# LLVM_OBJDUMP and LLVM_NM name the tools (by default llvm-objdump and llvm-nm on the path).
set -u
file=$1
list=$2
platform=$3
minimum=$4
processor=$5
exports=$6
case $processor in
    x86_64 | aarch64) ;;
    *) echo "macho_shape.sh: unknown processor $processor" >&2; exit 2 ;;
esac
source "$(dirname "$0")/check.sh"

objdump=${LLVM_OBJDUMP:-llvm-objdump}
nm=${LLVM_NM:-llvm-nm}
headers=$("$objdump" --macho --private-headers "$file")
header=$(grep -A1 'magic' <<<"$headers" | tail -1)
minos=$(awk '/LC_VERSION_MIN_MACOSX/ { getline; getline; print $2; exit } /LC_BUILD_VERSION/ { found = 1 } found && $1 == "minos" { print $2; exit }' <<<"$headers")
dylibs=$(awk '/cmd LC_LOAD_DYLIB/ { getline; getline; print $2 }' <<<"$headers" | tr '\n' ' ')
exported=$("$nm" -g --defined-only "$file" | awk '{ print $NF }' | sort | tr '\n' ' ')
expected_exported=$(tr ',' '\n' <<<"$exports" | sed 's/^/_/' | sort | tr '\n' ' ')
undefined=$("$nm" -u "$file" | awk '{ print $NF }' | sort | tr '\n' ' ')
# Each host call by its C name with the leading underscore, and libSystem's dyld_stub_binder,
# through which the calls are bound on first use.
creation=$(host_calls "$list" "$platform" mx | grep '^mxCreateDoubleMatrix')
expected_undefined=$( (host_calls "$list" "$platform" | sed 's/^/_/'; echo dyld_stub_binder) |
    sort | tr '\n' ' ')
expected_dylibs="$(host_libraries "$list" "$platform" | sed 's|.*|@rpath/lib&.dylib|' | tr '\n' ' ')/usr/lib/libSystem.B.dylib "

if [ "$processor" = aarch64 ]; then cpu=ARM64; else cpu=X86_64; fi
check "Mach-O $cpu bundle" grep -qE "MH_MAGIC_64 +$cpu .* BUNDLE" <<<"$header"
check "minimum macOS $minimum (found $minos)" test "$minos" = "$minimum"
check "loads ${expected_dylibs% } only" test "$dylibs" = "$expected_dylibs"
check "exports ${expected_exported% } only" test "$exported" = "$expected_exported"
check "binds the host calls only, creation as _$creation" \
    test "$undefined" = "$expected_undefined"
sections=$("$objdump" --macho --section-headers "$file")
check "keeps unwind information" grep -q __unwind_info <<<"$sections"
# dyld runs the functions listed in these sections, or named by LC_ROUTINES, on load and exit.
check "runs nothing when loaded or unloaded (no initializer or terminator)" \
    bash -c '! grep -qE "__mod_init_func|__mod_term_func|__init_offsets" <<<"$0" &&
             ! grep -qE "cmd LC_ROUTINES" <<<"$1"' "$sections" "$headers"

# The classic dyld information, which every macOS release reads, and no chained fixups.
check "classic dyld information (LC_DYLD_INFO_ONLY), no chained fixups" \
    bash -c 'grep -q "cmd LC_DYLD_INFO_ONLY" <<<"$0" && ! grep -q "LC_DYLD_CHAINED_FIXUPS" <<<"$0"' \
    "$headers"
# No text relocations: nothing the loader writes lies in the code, and no relocation entries.
fixups=$("$objdump" --macho --rebase --bind --lazy-bind "$file" | awk '$1 ~ /^__/ { print $1 }' | sort -u | tr '\n' ' ')
check "no text relocations (rebases and binds in ${fixups% } only)" \
    bash -c '! grep -qE "__TEXT" <<<"$0" && ! grep -qE "(nreloc|nlocrel|nextrel) +[1-9]" <<<"$1"' \
    "$fixups" "$headers"
if [ "$processor" = x86_64 ]; then
    check "streaming stores, then a fence" fenced_streams "$objdump" "$file"
fi
if [ "$processor" = aarch64 ]; then
    # Apple silicon maps memory in pages of 16 KiB.
    misaligned=
    while read -r field value; do
        if (( value % 16384 )); then misaligned+=" $field $value"; fi
    done < <(awk '$1 == "vmaddr" || $1 == "fileoff" { print $1, $2 }' <<<"$headers")
    check "segments aligned to 16 KiB${misaligned:+ (not:$misaligned)}" test -z "$misaligned"
    # Apple silicon runs no unsigned code: the linker's ad-hoc signature, every page's hash
    # recomputed; a copy with one byte of its code changed must fail the same check.
    signature=$(dirname "$0")/macho_signature.py
    verdict=$("$signature" "$file")
    check "$verdict" test $? -eq 0
    changed=$(mktemp)
    cp "$file" "$changed"
    printf '\xff' | dd of="$changed" bs=1 seek=20000 conv=notrunc status=none
    verdict=$("$signature" "$changed")
    check "a copy with one byte changed fails it: $verdict" test $? -eq 1
    rm -f "$changed"
fi

summary "$(basename "$file")"
