#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Installs the Debian packages the build and the tests need. As root it installs what is
# missing; otherwise it prints the apt-get line to run and fails.
set -eu

# What each target needs (make's targets pass their kind; the default is everything):
#   build   the compilers of every platform, mkoctfile for the Octave package, python3 for
#           the release (make, make octave-pkg, make release)
#   demo    the build, and Octave with gnuplot to run the demo
#   test    everything: the build, and what runs the tests here (wine, qemu, valgrind,
#           Octave, GoogleTest, Google Benchmark, ...)
kind=${1:-test}
build_packages=(
    cmake make g++ binutils python3  # the 64-bit Linux build and the release
    octave-dev                       # mkoctfile: the Octave build
    g++-multilib                     # 32-bit Linux
    g++-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64   # Windows, and dlltool
    clang lld llvm                   # macOS: clang, ld64.lld, llvm-objdump and llvm-nm
)
demo_packages=(
    octave gnuplot-qt                # the demo and its pictures
)
test_packages=(
    libgtest-dev valgrind            # unit tests, memory checks
    octave-parallel                  # the Octave test of many calls at once (parcellfun)
    wine wine64 wine32:i386          # running the Windows deliverables here
    # 64-bit ARM Linux test build (clang cross-compiles, lld links) and qemu-user, which runs
    # it and x86 code on other processor models; these install beside g++-multilib, which
    # g++-aarch64-linux-gnu would remove
    libc6-dev-arm64-cross libstdc++-12-dev-arm64-cross libgcc-12-dev-arm64-cross qemu-user
    libbenchmark-dev                 # make bench (Google Benchmark)
    unzip                            # the release test unpacks the toolbox archive
)
case "$kind" in
    build) packages=("${build_packages[@]}") ;;
    demo)  packages=("${build_packages[@]}" "${demo_packages[@]}") ;;
    test)  packages=("${build_packages[@]}" "${demo_packages[@]}" "${test_packages[@]}") ;;
    *) echo "usage: setup.sh [build|demo|test]" >&2; exit 2 ;;
esac
if [ "$kind" = test ]; then
    # The sanitizer and libFuzzer runtimes (tests/sanitize, tests/fuzz) must be those of the clang
    # that builds the tests: the installed clang's version, or with no clang yet the default
    # version's, which the clang package above brings.
    if command -v clang++ >/dev/null 2>&1; then
        packages+=("libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev")
    else
        packages+=(libclang-rt-dev)
    fi
fi

missing=()
for pkg in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

# wine32 is a package of the i386 architecture, which dpkg may not know yet.
add_i386=
if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    add_i386=1
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    if [ -n "$add_i386" ]; then
        echo "  sudo dpkg --add-architecture i386" >&2
    fi
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi

# On the error stream, so that it shows while the build keeps apt's output in its log.
echo "Installing: ${missing[*]}" >&2
if [ -n "$add_i386" ]; then
    dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q "${missing[@]}"
