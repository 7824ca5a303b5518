#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# A user with no compiled file for the host builds both functions from the toolbox archive
# alone: the archive unpacked into an empty folder, then, in its toolbox folder, the
# mkoctfile --mex lines that its README.txt gives, as they are written there. Each must
# write its function's .mex file into the toolbox folder, for the Octave tests that follow.
# Then the same for Octave's own .oct files, unpacked afresh into WORK_DIR-oct: the two
# mkoctfile lines of README.md (the guide the archive carries) that make a .oct.
#   rebuild.sh RELEASE_DIR WORK_DIR NAME-VERSION
set -u
release=$1
work=$2
top=$3
source "$(dirname "$0")/../shape/check.sh"

rm -rf "$work"
mkdir -p "$work"
check "unzip $top-toolbox.zip" unzip -q "$release/$top-toolbox.zip" -d "$work"
folder=$work/$top
mapfile -t lines < <(sed -n 's/^ *\(mkoctfile --mex .*\)$/\1/p' "$folder/README.txt")
check "README.txt gives two mkoctfile --mex lines" test "${#lines[@]}" -eq 2
for line in "${lines[@]}"; do
    # The line's words as a user types them: no shell expansion but the splitting at spaces.
    read -r -a words <<<"$line"
    check "in the toolbox folder: $line" bash -c 'cd "$0" && "$@"' "$folder" "${words[@]}"
done
for fn in quenlatMEX brastelMEX; do
    check "$fn.mex beside the help file" test -f "$folder/$fn.mex" -a -f "$folder/$fn.m"
done
rm -rf "$work-oct"
mkdir -p "$work-oct"
check "unzip $top-toolbox.zip again" unzip -q "$release/$top-toolbox.zip" -d "$work-oct"
folder=$work-oct/$top
mapfile -t lines < <(sed -n 's/^ *\(mkoctfile .* -o [a-zA-Z]*\.oct .*\)$/\1/p' "$folder/README.md")
check "README.md gives two mkoctfile lines that make a .oct" test "${#lines[@]}" -eq 2
for line in "${lines[@]}"; do
    read -r -a words <<<"$line"
    check "in the toolbox folder: $line" bash -c 'cd "$0" && "$@"' "$folder" "${words[@]}"
done
for fn in quenlatMEX brastelMEX; do
    check "$fn.oct beside the help file" test -f "$folder/$fn.oct" -a -f "$folder/$fn.m"
done
summary "rebuilt from $top/src"
