#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# An incremental build ships what the source tree holds now: in a copy of the sources, the
# 64-bit Linux tree is built with a plain configure (the package, the help files and, with
# the other platforms' deliverables copied in from DIST and their builds' manifests found in
# BUILD_ROOT, the release). Then each file that the archives carry from the source tree (the
# list the copy's build writes, cmake/Shipped.cmake) is changed in turn and the tree built
# again incrementally: each time the Octave package and the toolbox archive must hold every
# one of those files as it now is, and the release the package that dist/ holds. Last, a
# file is added to a shipped folder and removed again: the archives hold it, then no longer.
#   incremental.sh SOURCE_ROOT DIST BUILD_ROOT NAME-VERSION LINUX_SUFFIX JOBS DELIVERABLE...
# (DELIVERABLE: each MATLAB deliverable of the release, by file name; those of other
# platforms than LINUX_SUFFIX are copied in)
set -u
root=$1
dist=$2
builds=$3
top=$4
linux_suffix=$5
jobs=$6
shift 6
source "$(dirname "$0")/../shape/check.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/incremental.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree=$work/tree
mkdir -p "$tree/dist"
tar -C "$root" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -C "$tree" -xf -
for file in "$@"; do
    [ "${file%"$linux_suffix"}" != "$file" ] || cp "$dist/$file" "$tree/dist/"
done
package=$tree/dist/$top.tar.gz
release=$tree/dist/release

# A build of its own: not a sub-make of the make that may run these tests.
run() {
    env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL "$@" >>"$work/build.log" 2>&1 && return 0
    tail -30 "$work/build.log" | sed 's/^/    /'
    return 1
}

# Where each archive holds a file of the list: the toolbox archive at its path, the package
# a source at its path too and the guide at its path under doc/.
in_zip() { echo "$work/zip/$top/$1"; }
in_package() {
    case $1 in
        src/*) echo "$work/package/$top/$1" ;;
        *) echo "$work/package/$top/doc/$1" ;;
    esac
}

# carried WHEN: each file of the list, in the archive and the package of the release folder
# and in the package of dist/, as it is in the copy's source tree.
carried() {
    rm -rf "$work/zip" "$work/package"
    mkdir -p "$work/zip" "$work/package"
    unzip -q "$release/$top-toolbox.zip" -d "$work/zip" &&
        tar -xzf "$package" -C "$work/package" || return 1
    stale=
    while read -r file; do
        cmp -s "$tree/$file" "$(in_zip "$file")" || stale="$stale zip:$file"
        cmp -s "$tree/$file" "$(in_package "$file")" || stale="$stale package:$file"
    done <"$tree/b/shipped.txt"
    [ -z "$stale" ] || echo "    not as in the source tree:$stale"
    [ -z "$stale" ] && cmp -s "$package" "$release/$top.tar.gz"
}

check "configure a copy of the sources" \
    run cmake -S "$tree" -B "$tree/b" -DMEX_BUILD_ROOT="$builds"
check "build it" run cmake --build "$tree/b" -j "$jobs"
check "the package and the toolbox archive carry the sources" carried
# Then each file of the list changed alone, as an edit would change it, and built again: a
# dependency that one file lacks shows only when no other changes with it. The first change
# comes a second after the build, for a file system that keeps whole seconds.
sleep 1
while read -r file <&3; do
    case $file in
        *.md) echo "A line added to the guide." >>"$tree/$file" ;;
        *) echo "// A line added to this file." >>"$tree/$file" ;;
    esac
    check "$file changed, built again" run cmake --build "$tree/b" -j "$jobs" &&
        check "the package and the toolbox archive carry it" carried
done 3<"$tree/b/shipped.txt"

# gone FILE: FILE is in neither archive, and each carries the rest of the list as it is.
gone() {
    carried || return 1
    [ ! -e "$(in_zip "$1")" ] && [ ! -e "$(in_package "$1")" ] && return 0
    echo "    still in an archive: $1"
    return 1
}

# Then a file added to a shipped folder and removed again: no other shipped file changes
# with the removal, so only the archives' dependency on the list itself rebuilds them.
extra=src/simd/incremental_extra.h
sleep 1
echo "// SPDX-License-Identifier: BSD-3-Clause" >"$tree/$extra"
check "$extra added, built again" run cmake --build "$tree/b" -j "$jobs" &&
    check "the package and the toolbox archive carry it" carried
sleep 1
rm "$tree/$extra"
check "$extra removed, built again" run cmake --build "$tree/b" -j "$jobs" &&
    check "the package and the toolbox archive no longer hold it" gone "$extra"
summary "incremental build"
