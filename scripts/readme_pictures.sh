#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Redraws the README's pictures, docs/brastel_chirp.png and docs/quenlat_channels.png, with
# the demo's own drawing code (demo/pictures.m) and the freshly built Octave functions.
set -eu
cd "$(dirname "$0")/.."
make build >/dev/null
mkdir -p docs
octave --no-gui --no-window-system --norc --quiet --eval \
    "addpath('$PWD/dist'); cd('$PWD/demo'); paths = pictures('$PWD/docs'); printf('%s\n', paths{:});"
