#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The package's build rule (the src/Makefile that pkg install runs) with a group's own flags,
# in every rule it runs (each function's .oct and .mex): CXXFLAGS from the environment never
# reaches the compiler (a -ffast-math set for every build cannot), and EXTRA_FLAGS, from the
# environment or the make command line, comes after -O2 -fPIC and before the arithmetic
# flags, which therefore win over any of it.
#   package_flags.sh MAKEFILE SRC FUNCTION...
# (SRC: the sources in the package's layout, the source tree's src/)
set -u
makefile=$1
src=$2
shift 2
source "$(dirname "$0")/../shape/check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The compiler lines make would run for every file of the package's build, with the settings
# given (the environment's first, then make's own arguments).
lines() {
    local settings=()
    while [ "$1" != "--" ]; do
        settings+=("$1")
        shift
    done
    shift
    (cd "$work" && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL "${settings[@]}" \
        make -s -n -B -f "$makefile" SRC="$src" all "$@")
}
arithmetic=$(sed -n 's/^FLAGS *= -O2 -fPIC $(EXTRA_FLAGS) //p' "$makefile")
check "the build rule names its arithmetic flags: $arithmetic" test -n "$arithmetic"
# The lines of a run: one per file of the build, each with exactly the flags expected.
# Each line's flags are matched up to their closing quote: a CXXFLAGS read after the
# arithmetic flags, where it would win over them, fails as one read before them does.
every_rule() {
    local what=$1 flags=$2 output=$3 function kind
    for function in "${functions[@]}"; do
        for kind in oct mex; do
            check "$what: $function.$kind" \
                grep -qE "^CXXFLAGS='$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$flags")' .* -o $function\.$kind " \
                <<<"$output"
        done
    done
    check "$what: no other compiler line" \
        test "$(grep -c . <<<"$output")" -eq $((2 * ${#functions[@]}))
}
functions=("$@")
check "the functions named: ${functions[*]}" test ${#functions[@]} -gt 0
every_rule "CXXFLAGS=-ffast-math from the environment is not read" \
    "-O2 -fPIC  $arithmetic" "$(lines CXXFLAGS=-ffast-math --)"
every_rule "EXTRA_FLAGS from the environment, before the arithmetic flags" \
    "-O2 -fPIC -O3 -march=native -ffp-contract=fast $arithmetic" \
    "$(lines CXXFLAGS=-ffast-math "EXTRA_FLAGS=-O3 -march=native -ffp-contract=fast" --)"
every_rule "EXTRA_FLAGS on the make command line, before the arithmetic flags" \
    "-O2 -fPIC -O3 -g $arithmetic" "$(lines -- "EXTRA_FLAGS=-O3 -g")"
summary "the package's build rule with a group's own flags"
