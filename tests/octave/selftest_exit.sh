#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The self-check as a batch job runs it, "octave --eval quenlatbrastel_selftest": the exit
# status is 0 where every case passes (the toolbox folder, its functions in a private/ folder
# beside the self-check, the unpacked toolbox archive, the installed package), and not 0
# where a case fails (an M version with one message changed) or where no function is on the
# path at all.
#   selftest_exit.sh OCTAVE DIST RELEASE_DIR NAME-VERSION
set -u
octave=$1
dist=$2
release=$3
top=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# LAYOUT EXPECTED [SETUP]: runs the self-check in $work/LAYOUT, from there, after the Octave
# code SETUP (by default, the folder added to the path); EXPECTED is 0 or "fail".
run() {
    local layout=$1 expected=$2 setup=${3:-"addpath('$work/$1');"}
    (cd "$work/$layout" && "$octave" --no-gui --no-window-system --norc --quiet \
        --eval "$setup quenlatbrastel_selftest") >"$work/$layout.log" 2>&1
    local got=$?
    if { [ "$expected" = 0 ] && [ $got -eq 0 ]; } || { [ "$expected" = fail ] && [ $got -ne 0 ]; }; then
        echo "ok    $layout: exit status $got, $(grep -E 'passed, [0-9]+ failed' "$work/$layout.log")"
    else
        echo "FAIL  $layout: exit status $got, expected $expected; it printed:"
        sed 's/^/      /' "$work/$layout.log"
        status=1
    fi
}

selftest=(quenlatbrastel_selftest.m quenlatbrastel_cases.txt)
functions=(quenlatMEX.mex quenlatMEX.m brastelMEX.mex brastelMEX.m)
mkdir -p "$work/toolbox" "$work/private/private" "$work/none" "$work/broken"
for f in "${selftest[@]}"; do
    cp "$dist/$f" "$work/toolbox/"
    cp "$dist/$f" "$work/private/"
    cp "$dist/$f" "$work/none/"
    cp "$dist/$f" "$work/broken/"
done
for f in "${functions[@]}"; do
    cp "$dist/$f" "$work/toolbox/"
    cp "$dist/$f" "$work/private/private/"
done
# The M versions alone, quenlatMEX's message for an invalid flag changed by one letter.
cp "$dist/brastelMEX.m" "$work/broken/"
sed 's/Invalid normalization flag/Invalid normalisation flag/' "$dist/quenlatMEX.m" \
    >"$work/broken/quenlatMEX.m"
if cmp -s "$dist/quenlatMEX.m" "$work/broken/quenlatMEX.m"; then
    echo "FAIL  quenlatMEX.m holds no message to change"
    exit 1
fi

# The toolbox archive unpacked (the M versions run: its compiled files are MATLAB's), and the
# package installed into a prefix of its own, with package lists of its own.
mkdir -p "$work/zip" "$work/package"
unzip -q "$release/$top-toolbox.zip" -d "$work/zip"
cp "$release/$top.tar.gz" "$work/package/"
p=$work/package
install="pkg('prefix', '$p/prefix', '$p/prefix'); pkg('local_list', '$p/local_list');
pkg('global_list', '$p/global_list'); pkg('install', '-local', '$top.tar.gz');
pkg('load', '${top%-*}');"

run toolbox 0
run private 0
run broken fail
run none fail
run zip 0 "addpath('$work/zip/$top');"
run package 0 "$install"
exit $status
