#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Writes the Octave package: the sources and the build rule under src/, the help files, the
# contents page, the self-check and its case table under inst/, the package's own files and NEWS at the top.
#   make_package.sh OUTPUT.tar.gz SOURCE_ROOT HELP_DIR MAKEFILE NAME-VERSION DATE
# (MAKEFILE: the build rule made from package/Makefile.in; NAME-VERSION, the package's top
# folder, and DATE, YYYY-MM-DD, from package/DESCRIPTION: package/CMakeLists.txt)
set -eu
output=$1
root=$2
help=$3
makefile=$4
package=$5
date=$6

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top=$stage/$package
mkdir -p "$top/inst" "$top/src"
cp "$root"/package/{DESCRIPTION,INDEX,COPYING,post_install.m} "$top/"
cp "$root/NEWS" "$top/"
cp "$makefile" "$top/src/Makefile"
shopt -s nullglob
for dir in mexapi simd normalization framing; do
    mkdir "$top/src/$dir"
    cp "$root/src/$dir"/*.{h,cpp,inc} "$top/src/$dir/"
done
cp "$help"/{quenlatMEX,brastelMEX,Contents,quenlatbrastel_selftest}.m "$top/inst/"
cp "$help/quenlatbrastel_cases.txt" "$top/inst/"

# The same sources give the same archive: fixed order, owner, permissions and times.
tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner --mtime="$date 00:00Z" \
    --mode=u=rwX,go=rX \
    -cf - "$package" | gzip -n -9 > "$output.tmp"
mv "$output.tmp" "$output"
