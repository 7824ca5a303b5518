#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The shape of a macOS deliverable, as dyld sees it (the code itself runs here through our own
# Mach-O loader, in host.macos64.*).
#   macho_shape.sh FILE HOST_CALLS PLATFORM MINIMUM_MACOS   (HOST_CALLS: mexapi/host_calls.txt)
# LLVM_OBJDUMP and LLVM_NM name the tools (by default llvm-objdump and llvm-nm on the path).
set -u
file=$1
list=$2
platform=$3
minimum=$4
source "$(dirname "$0")/check.sh"

objdump=${LLVM_OBJDUMP:-llvm-objdump}
nm=${LLVM_NM:-llvm-nm}
headers=$("$objdump" --macho --private-headers "$file")
header=$(grep -A1 'magic' <<<"$headers" | tail -1)
minos=$(awk '/LC_VERSION_MIN_MACOSX/ { getline; getline; print $2; exit } /LC_BUILD_VERSION/ { found = 1 } found && $1 == "minos" { print $2; exit }' <<<"$headers")
dylibs=$(awk '/cmd LC_LOAD_DYLIB/ { getline; getline; print $2 }' <<<"$headers" | tr '\n' ' ')
exported=$("$nm" -g --defined-only "$file" | awk '{ print $NF }' | tr '\n' ' ')
undefined=$("$nm" -u "$file" | awk '{ print $NF }' | sort | tr '\n' ' ')
# Each host call by its C name with the leading underscore, and libSystem's dyld_stub_binder,
# through which the calls are bound on first use.
creation=$(host_calls "$list" "$platform" mx | grep '^mxCreateDoubleMatrix')
expected_undefined=$( (host_calls "$list" "$platform" | sed 's/^/_/'; echo dyld_stub_binder) |
    sort | tr '\n' ' ')
expected_dylibs="$(host_libraries "$list" "$platform" | sed 's|.*|@rpath/lib&.dylib|' | tr '\n' ' ')/usr/lib/libSystem.B.dylib "

check "Mach-O x86_64 bundle" grep -qE 'MH_MAGIC_64 +X86_64 .* BUNDLE' <<<"$header"
check "minimum macOS $minimum (found $minos)" test "$minos" = "$minimum"
check "loads ${expected_dylibs% } only" test "$dylibs" = "$expected_dylibs"
check "exports _mexFunction alone" test "$exported" = "_mexFunction "
check "binds the host calls only, creation as _$creation" \
    test "$undefined" = "$expected_undefined"
sections=$("$objdump" --macho --section-headers "$file")
check "keeps unwind information" grep -q __unwind_info <<<"$sections"
# dyld runs the functions listed in these sections, or named by LC_ROUTINES, on load and exit.
check "runs nothing when loaded or unloaded (no initializer or terminator)" \
    bash -c '! grep -qE "__mod_init_func|__mod_term_func|__init_offsets" <<<"$0" &&
             ! grep -qE "cmd LC_ROUTINES" <<<"$1"' "$sections" "$headers"

summary "$(basename "$file")"
