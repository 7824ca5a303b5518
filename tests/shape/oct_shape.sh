#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The shape of an Octave .oct of ours: it defines the function Octave looks up (GNAME, the
# installer of its DEFUN_DLD) and nothing of the host layer or the entry point: no
# mexFunction, no host call of ours, no layer routine, which in a session with another .oct
# (Octave may load them with their symbols global) or Octave's own MEX interface would bind
# to another file's.
#   oct_shape.sh FILE.oct NAME
set -u
file=$1
name=$2
source "$(dirname "$0")/check.sh"

defined=$(nm -D --defined-only "$file" | awk '{print $3}')
check "$name.oct defines G$name" grep -qx "G$name" <<<"$defined"
leaked=$(grep -E '^(mexFunction|mx[A-Z][A-Za-z]*|mex[A-Z][A-Za-z]*)$|callMexFunction|octaveFunctionName|helpBeside' <<<"$defined" || true)
check "$name.oct exports nothing of the layer${leaked:+: }$(tr '\n' ' ' <<<"$leaked")" test -z "$leaked"
summary "shape of $file"
