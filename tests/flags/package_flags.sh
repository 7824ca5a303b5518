#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The package's build rule (the src/Makefile that pkg install runs) with a group's own flags:
# CXXFLAGS from the environment never reaches the compiler (a -ffast-math set for every
# build cannot), and EXTRA_FLAGS, from the environment or the make command line, comes after
# -O2 -fPIC and before the arithmetic flags, which therefore win over any of it.
#   package_flags.sh MAKEFILE
set -u
makefile=$1
source "$(dirname "$0")/../shape/check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$makefile" "$work/Makefile"

# The compiler lines make would run for quenlatMEX.mex, with the settings given.
lines() {
    (cd "$work" && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL "$@" make -s -n -B quenlatMEX.mex)
}
arithmetic=$(sed -n 's/^FLAGS *= -O2 -fPIC $(EXTRA_FLAGS) //p' "$makefile")
check "the build rule names its arithmetic flags: $arithmetic" test -n "$arithmetic"
# Each line's flags are matched up to their closing quote: a CXXFLAGS read after the
# arithmetic flags, where it would win over them, fails as one read before them does.
plain=$(lines CXXFLAGS=-ffast-math)
check "CXXFLAGS=-ffast-math from the environment is not read" \
    grep -qF "CXXFLAGS='-O2 -fPIC  $arithmetic'" <<<"$plain"
group=$(lines CXXFLAGS=-ffast-math "EXTRA_FLAGS=-O3 -march=native -ffp-contract=fast")
check "EXTRA_FLAGS from the environment, before the arithmetic flags" \
    grep -qF "CXXFLAGS='-O2 -fPIC -O3 -march=native -ffp-contract=fast $arithmetic'" <<<"$group"
group=$(cd "$work" && env -u MAKEFLAGS make -s -n -B quenlatMEX.mex "EXTRA_FLAGS=-O3 -g")
check "EXTRA_FLAGS on the make command line, before the arithmetic flags" \
    grep -qF "CXXFLAGS='-O2 -fPIC -O3 -g $arithmetic'" <<<"$group"
summary "the package's build rule with a group's own flags"
