#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Our Mach-O loader against wrong files, each made from a copy of a real macOS bundle with
# one field patched, and a real bundle of the other processor: every one is refused with its
# message. Last, a copy with one byte of one error message changed runs and gives a different
# transcript, so the code that runs is the bundle's own.
#   macho_loader.sh WORKDIR BUNDLE FOREIGN TABLE RUNCASES...
# BUNDLE: quenlatMEX of the host's processor (.mexmaci64 on x86-64, .mexmaca64 on arm64);
# FOREIGN: quenlatMEX of the other processor; TABLE: the exported case table
# (quenlatbrastel_cases.txt); RUNCASES...: the command of the host's case runner (under qemu
# for another processor).
set -u
work=$1
bundle=$2
foreign=$3
table=$4
shift 4
runcases=("$@")
suffix=.${bundle##*.}
mkdir -p "$work"
failures=0

# The processor a Mach-O file is for, from its header's CPU type.
cpu_of() {
    case $(od -An -tx4 -j4 -N4 "$1" | tr -d ' ') in
        01000007) echo x86-64 ;;
        0100000c) echo arm64 ;;
        *) echo unknown ;;
    esac
}
own=$(cpu_of "$bundle")

# patch_at COPY OFFSET BYTES: overwrite bytes (printf escapes) at a file offset.
patch_at() {
    printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# replace COPY FROM TO: every occurrence of a string, same length, in the binary.
replace() {
    FROM=$2 TO=$3 perl -0777 -pi -e 's/\Q$ENV{FROM}\E/$ENV{TO}/g' "$1"
}

# refused NAME MESSAGE: the copy NAME must fail to load with MESSAGE in the reason.
refused() {
    local out
    out=$("${runcases[@]}" quenlatMEX "$work/$1$suffix" 2>&1 >/dev/null)
    local status=$?
    if [ "$status" -eq 2 ] && [[ "$out" == *"$2"* ]]; then
        echo "ok    $1: $out"
    else
        echo "FAIL  $1: exit $status, \"$out\", expected \"$2\""
        failures=$((failures + 1))
    fi
}

copy() {
    cp "$bundle" "$work/$1$suffix"
}

# The other processor's bundle, under this host's extension.
cp "$foreign" "$work/foreign$suffix"
refused foreign "a Mach-O file for $(cpu_of "$foreign"), not $own"

copy not-macho
patch_at "$work/not-macho$suffix" 0 '\x7fELF'
refused not-macho "not a Mach-O file"

copy ppc64
patch_at "$work/ppc64$suffix" 4 '\x12\x00\x00\x01'
refused ppc64 "a Mach-O file for ppc64, not $own"

copy dylib
patch_at "$work/dylib$suffix" 12 '\x06'
refused dylib "a Mach-O dylib (file type 6), not a bundle"

# Its dyld information command (LC_DYLD_INFO_ONLY, 48 bytes) made the chained-fixups one.
copy chained-fixups
perl -0777 -pi -e 's/\x22\x00\x00\x80\x30\x00\x00\x00/\x34\x00\x00\x80\x30\x00\x00\x00/' \
    "$work/chained-fixups$suffix"
refused chained-fixups "uses chained fixups, which this loader does not apply"

copy unknown-library
replace "$work/unknown-library$suffix" "@rpath/libmx.dylib" "@rpath/libmq.dylib"
refused unknown-library "from @rpath/libmq.dylib: this host serves libmx.dylib and libmex.dylib only"

copy missing-symbol
replace "$work/missing-symbol$suffix" "_mxGetScalar" "_mxGetScalaz"
refused missing-symbol "import _mxGetScalaz from @rpath/libmx.dylib: our libmx has no such symbol"

# The lazy binding of _mexPrintf ends before its bind opcode (0x90): its lazy pointer would
# be left to dyld_stub_binder.
copy unbound
perl -0777 -pi -e 's/_mexPrintf\x00\x90/_mexPrintf\x00\x00/' "$work/unbound$suffix"
refused unbound "has no binding"

# The bundle's own code: its type error (as the exported table states it), its last
# character changed, reaches the transcript.
"${runcases[@]}" quenlatMEX "$bundle" "$work/original.txt" >/dev/null
message=$(sed -n 's/^message notRealDouble //p' "$table")
changed="${message%?}#"
copy changed-message
replace "$work/changed-message$suffix" "$message" "$changed"
"${runcases[@]}" quenlatMEX "$work/changed-message$suffix" "$work/changed.txt" >/dev/null
status=$?
if [ -n "$message" ] && [ "$status" -eq 1 ] && ! cmp -s "$work/original.txt" "$work/changed.txt" &&
   grep -qF "error $changed" "$work/changed.txt"; then
    echo "ok    changed-message: the case table fails and the transcripts differ"
else
    echo "FAIL  changed-message: exit $status, or the transcripts did not differ"
    failures=$((failures + 1))
fi

echo "macho loader: $failures failed"
[ "$failures" -eq 0 ]
