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

# build FOLDER GUIDE LINE_PATTERN WHAT EXT: the archive unpacked afresh into FOLDER, GUIDE's
# two lines that match LINE_PATTERN (a sed expression) run in its toolbox folder, each
# function's .EXT beside its help file after them.
build() {
    local into=$1 guide=$2 pattern=$3 what=$4 ext=$5 folder line fn lines words
    rm -rf "$into"
    mkdir -p "$into"
    check "unzip $top-toolbox.zip into $into" unzip -q "$release/$top-toolbox.zip" -d "$into"
    folder=$into/$top
    mapfile -t lines < <(sed -n "s/^ *\($pattern\)\$/\1/p" "$folder/$guide")
    check "$guide gives two $what" test "${#lines[@]}" -eq 2
    for line in "${lines[@]}"; do
        # The line's words as a user types them: no shell expansion but the splitting at spaces.
        read -r -a words <<<"$line"
        check "in the toolbox folder: $line" bash -c 'cd "$0" && "$@"' "$folder" "${words[@]}"
    done
    for fn in quenlatMEX brastelMEX; do
        check "$fn.$ext beside the help file" test -f "$folder/$fn.$ext" -a -f "$folder/$fn.m"
    done
}
build "$work" README.txt 'mkoctfile --mex .*' "mkoctfile --mex lines" mex
build "$work-oct" README.md 'mkoctfile .* -o [a-zA-Z]*\.oct .*' "mkoctfile lines that make a .oct" \
    oct
summary "rebuilt from $top/src"
