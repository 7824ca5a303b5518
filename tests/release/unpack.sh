#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The release as a user meets it: downloaded into an empty folder, checked with sha256sum -c,
# the toolbox archive unpacked. The unpacked folder must hold exactly the toolbox files, with
# the sources under src/ as they are in the source tree, its Contents.m the version line of
# package/DESCRIPTION. Last, each 64-bit Linux deliverable (extension LINUX_SUFFIX) gets the
# name Octave loads (.mex) beside it, for the Octave tests that follow.
#   unpack.sh RELEASE_DIR SOURCE_ROOT WORK_DIR LINUX_SUFFIX DELIVERABLE...
# (DELIVERABLE: each MATLAB deliverable the archive must hold, by file name)
set -u
release=$1
root=$2
work=$3
linux_suffix=$4
shift 4
source "$(dirname "$0")/../shape/check.sh"

name=$(sed -n 's/^Name: *//p' "$root/package/DESCRIPTION")
version=$(sed -n 's/^Version: *//p' "$root/package/DESCRIPTION")
date=$(LC_ALL=C date -u -d "$(sed -n 's/^Date: *//p' "$root/package/DESCRIPTION")" +%d-%b-%Y)
top=$name-$version

rm -rf "$work"
mkdir -p "$work/download" "$work/unpacked"
cp "$release"/* "$work/download/"
check "downloaded: $(ls "$work/download" | tr '\n' ' ')" \
    test "$(ls "$work/download" | tr '\n' ' ')" = "SHA256SUMS $top-toolbox.zip $top.tar.gz "
check "sha256sum -c SHA256SUMS" bash -c 'cd "$0" && sha256sum -c --strict SHA256SUMS' "$work/download"
check "unzip $top-toolbox.zip" unzip -q "$work/download/$top-toolbox.zip" -d "$work/unpacked"

# The sources under src/: the headers and sources of these folders of the source tree.
sources=$(cd "$root/src" && ls -d {mexapi,simd,normalization,framing}/*.{h,cpp,inc} 2>/dev/null)
expected=$(printf '%s\n' Contents.m LICENSE NEWS README.txt quenlatMEX.m brastelMEX.m \
    quenlatbrastel_selftest.m quenlatbrastel_cases.txt "$@" \
    src src/{mexapi,simd,normalization,framing} $(printf 'src/%s\n' $sources) | LC_ALL=C sort)
check "one folder $top at the top" test "$(ls "$work/unpacked")" = "$top"
files=$(cd "$work/unpacked/$top" 2>/dev/null && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
if ! check "the folder holds exactly the toolbox files" test "$files" = "$expected"; then
    diff <(echo "$expected") <(echo "$files") | sed 's/^/    /'
fi
check "no file is executable or writable by others" \
    test -z "$(find "$work/unpacked" -type f -perm /0133)"
check "Contents.m: % Version $version $date" \
    test "$(sed -n 2p "$work/unpacked/$top/Contents.m")" = "% Version $version $date"
check "README.txt names $top" grep -q "$top" "$work/unpacked/$top/README.txt"
check "LICENSE is the sources' LICENSE" cmp -s "$root/LICENSE" "$work/unpacked/$top/LICENSE"
different=
for file in $sources; do
    cmp -s "$root/src/$file" "$work/unpacked/$top/src/$file" || different="$different $file"
done
check "src/ holds the $(echo $sources | wc -w) sources as they are${different:+ (not:$different)}" \
    test -z "$different"

for fn in quenlatMEX brastelMEX; do
    ln -sf "$fn$linux_suffix" "$work/unpacked/$top/$fn.mex"
done
summary "release $top"
