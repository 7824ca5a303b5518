#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The deliverables build with CMake and a compiler alone. In a private mount namespace, every
# tool that only the tests use (wine, qemu, valgrind, Octave) is laid over by an empty,
# non-executable file, and GoogleTest and Google Benchmark (headers, libraries, CMake files)
# by empty folders and files; then a copy of the sources is configured and built the plain
# way, `cmake -S . -B b && cmake --build b`. Its 64-bit Linux deliverables must be those of
# the full build byte for byte (the help files too), and nothing of the tests is built. The
# copy holds no tests/ and no bench/: no deliverable build reaches into them.
#   compiler_only.sh SOURCE_ROOT DIST
set -u
root=$1
dist=$2

if [ -z "${COMPILER_ONLY_INSIDE:-}" ]; then
    # A user namespace of our own where we are not root already.
    as_root=
    [ "$(id -u)" -eq 0 ] || as_root=--map-root-user
    # (A system that allows no private mount namespace cannot run this test: skipped, 77.)
    if ! unshare --mount $as_root true 2>/dev/null; then
        echo "SKIP  this system allows no private mount namespace (unshare --mount)"
        exit 77
    fi
    COMPILER_ONLY_INSIDE=1 exec unshare --mount $as_root "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/compileronly.XXXXXX")
mounted=()
trap 'for m in "${mounted[@]}"; do umount "$m"; done; rm -rf "$work"' EXIT
empty_file=$work/empty-file
empty_dir=$work/empty-dir
: >"$empty_file"
chmod 644 "$empty_file"
mkdir "$empty_dir"

hidden=0
hide() {
    local path
    path=$(readlink -f "$1") || return 0
    if [ -d "$path" ]; then
        mount --bind "$empty_dir" "$path" || exit 1
    elif [ -e "$path" ]; then
        mount --bind "$empty_file" "$path" || exit 1
    else
        return 0
    fi
    mounted+=("$path")
    hidden=$((hidden + 1))
}
for tool in wine wine64 wine-stable wineboot valgrind octave octave-cli mkoctfile \
            /usr/bin/qemu-*; do
    path=$(command -v "$tool") && hide "$path"
done
multiarch=$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)
for path in /usr/include/gtest /usr/include/gmock /usr/src/googletest /usr/src/gtest \
            /usr/include/benchmark /usr/lib/$multiarch/cmake/GTest \
            /usr/lib/$multiarch/cmake/benchmark /usr/lib/$multiarch/libgtest* \
            /usr/lib/$multiarch/libgmock* /usr/lib/$multiarch/libbenchmark*; do
    hide "$path"
done
for tool in wine qemu-aarch64 qemu-x86_64 valgrind octave mkoctfile; do
    if "$tool" --version >/dev/null 2>&1; then
        echo "FAIL $tool still runs in the namespace"
        exit 1
    fi
done
echo "hidden: $hidden tools, libraries and folders"

copy=$work/src
mkdir "$copy"
tar -C "$root" --exclude=./build --exclude=./dist --exclude=./.git --exclude=./tests \
    --exclude=./bench -cf - . | tar -C "$copy" -xf -
if ! (cmake -S "$copy" -B "$copy/b" && cmake --build "$copy/b" -j "$(nproc)") \
        >"$work/build.log" 2>&1; then
    tail -30 "$work/build.log"
    echo "FAIL the build with a compiler alone failed"
    exit 1
fi

failures=0
for file in quenlatMEX.mexa64 brastelMEX.mexa64 $(cat "$copy/b/shipped_help.txt") \
            resources/functionSignatures.json; do
    if cmp -s "$dist/$file" "$copy/dist/$file"; then
        echo "ok    $file: the same bytes as the full build's"
    else
        echo "FAIL  $file differs from the full build's, or is missing"
        failures=$((failures + 1))
    fi
done
made=$(find "$copy/b" -name runcases -o -name unit_tests -o -name '*.mex' | head -3)
if [ -n "$made" ]; then
    echo "FAIL  test programs or Octave files built: $made"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
