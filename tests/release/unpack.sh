#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The release as a user meets it: downloaded into an empty folder, checked with sha256sum -c,
# the toolbox archive unpacked. The unpacked folder must hold exactly the toolbox files, with
# the files of the source tree that the list SHIPPED names as they are there, each at its
# path (the sources under src/), its Contents.m the version line of package/DESCRIPTION. Last, each 64-bit Linux deliverable (extension LINUX_SUFFIX) gets the
# name Octave loads (.mex) beside it, for the Octave tests that follow.
#   unpack.sh RELEASE_DIR SOURCE_ROOT SHIPPED HELP WORK_DIR LINUX_SUFFIX DELIVERABLE...
# (SHIPPED: one path a line, and HELP, the files at the top beside the deliverables, one name
# a line, cmake/Shipped.cmake; DELIVERABLE: each MATLAB deliverable the archive must hold,
# by file name)
set -u
release=$1
root=$2
shipped=$3
help_list=$4
work=$5
linux_suffix=$6
shift 6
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

# The files of the source tree, each at its path, with the folders that hold them.
sources=$(cat "$shipped")
folders=$(for file in $sources; do
    while [ "$(dirname "$file")" != . ]; do file=$(dirname "$file"); echo "$file"; done
done | LC_ALL=C sort -u)
expected=$(printf '%s\n' LICENSE NEWS README.txt $(cat "$help_list") resources \
    resources/functionSignatures.json "$@" $folders $sources | LC_ALL=C sort)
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
    cmp -s "$root/$file" "$work/unpacked/$top/$file" || different="$different $file"
done
check "the $(echo $sources | wc -w) files of the source tree as they are${different:+ (not:$different)}" \
    test -z "$different"

for fn in quenlatMEX brastelMEX; do
    ln -sf "$fn$linux_suffix" "$work/unpacked/$top/$fn.mex"
done
summary "release $top"
