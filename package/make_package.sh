#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Writes the Octave package: the build rule under src/ and the files of the source tree that
# the list SHIPPED names, the sources each at its path under src/ and the others (the user
# guide, the benchmarks and their pictures) each at its path under doc/, which pkg install
# copies into the installed package's folder, so that the guide's links resolve there (its
# link to LICENSE too: doc/LICENSE beside it, the same text as COPYING); the files that
# the list HELP names (the help files, the companions, the contents page, the toolbox's own
# function quenlatbrastel.m, the self-check and its case table) under inst/; the package's
# own files and NEWS at the top.
#   make_package.sh OUTPUT.tar.gz SOURCE_ROOT SHIPPED HELP_DIR HELP MAKEFILE NAME-VERSION DATE
# (SHIPPED: one path a line, relative to SOURCE_ROOT, and HELP, one file name of HELP_DIR a
# line, cmake/Shipped.cmake; MAKEFILE: the build rule made from package/Makefile.in;
# NAME-VERSION, the package's top folder, and DATE, YYYY-MM-DD, from package/DESCRIPTION:
# package/CMakeLists.txt)
set -eu
output=$1
root=$2
shipped=$3
help=$4
help_list=$5
makefile=$6
package=$7
date=$8

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top=$stage/$package
mkdir -p "$top/inst" "$top/src"
cp "$root"/package/{DESCRIPTION,INDEX,COPYING,post_install.m} "$top/"
cp "$root/NEWS" "$top/"
mkdir -p "$top/doc"
cp "$root/LICENSE" "$top/doc/LICENSE"
cp "$makefile" "$top/src/Makefile"
while read -r file; do
    case $file in
        src/*) into=$top/$file ;;
        *) into=$top/doc/$file ;;
    esac
    mkdir -p "$(dirname "$into")"
    cp "$root/$file" "$into"
done <"$shipped"
while read -r file; do
    cp "$help/$file" "$top/inst/"
done <"$help_list"

# The same sources give the same archive: fixed order, owner, permissions and times.
tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner --mtime="$date 00:00Z" \
    --mode=u=rwX,go=rX \
    -cf - "$package" | gzip -n -9 > "$output.tmp"
mv "$output.tmp" "$output"
