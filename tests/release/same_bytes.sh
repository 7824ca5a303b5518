#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The same sources give the same bytes wherever and whenever they are built: copies the
# sources into a new temporary folder, builds every platform there (make build) and compares
# every file under the copy's dist/ with the one under DIST, naming each file that differs
# or is missing on one side.
#   same_bytes.sh SOURCE_ROOT DIST [JOBS]
set -u
root=$1
dist=$2
jobs=${3:-$(nproc)}

copy=$(mktemp -d "${TMPDIR:-/tmp}/samebytes.XXXXXX")
trap 'rm -rf "$copy"' EXIT
tar -C "$root" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -C "$copy" -xf -
# A build of its own: not a sub-make of the make that may run these tests.
if ! env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C "$copy" build JOBS="$jobs" \
        >"$copy/build.log" 2>&1; then
    tail -30 "$copy/build.log"
    echo "FAIL the second build in $copy failed"
    exit 1
fi

list() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }
differ=0
compared=0
while read -r file; do
    if [ ! -f "$copy/dist/$file" ]; then
        echo "FAIL dist/$file: only in the first build"
        differ=$((differ + 1))
    elif ! cmp -s "$dist/$file" "$copy/dist/$file"; then
        sizes="$(stat -c %s "$dist/$file") and $(stat -c %s "$copy/dist/$file") bytes"
        changed=$(cmp -l "$dist/$file" "$copy/dist/$file" 2>/dev/null | wc -l)
        echo "FAIL dist/$file differs: sizes $sizes, $changed bytes differ in the common length"
        differ=$((differ + 1))
    else
        compared=$((compared + 1))
    fi
done < <(list "$dist")
while read -r file; do
    if [ ! -f "$dist/$file" ]; then
        echo "FAIL dist/$file: only in the second build"
        differ=$((differ + 1))
    fi
done < <(list "$copy/dist")

echo "built again in $copy: $compared files identical, $differ differ"
[ "$differ" -eq 0 ]
