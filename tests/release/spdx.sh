#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Every source file names its licence in its first comment line: the first line, or the
# second after a #! line (or the --- !tapi-tbd line of a link stub; in a JSON file, whose
# format has no comments, the vendor field after the opening brace). Names each file that
# does not. With DIST_DIR, the M files made there too (the help files, the self-check): the
# first line of each, but Contents.m, whose first two lines are the toolbox's name and the
# version line that ver reads, and whose last line names the licence instead.
#   spdx.sh SOURCE_ROOT [DIST_DIR]
set -u
root=$1
dist=${2:-}
cd "$root" || exit 1
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files --cached --others --exclude-standard)
else
    files=$(find . -path ./build -prune -o -path ./dist -prune -o -type f -print | sed 's|^\./||')
fi

missing=0
checked=0
while read -r file; do
    case "$file" in
        *.cpp|*.h|*.inc) tag='// SPDX-License-Identifier: BSD-3-Clause' ;;
        *.cmake|*.sh|*.py|*.tbd|*CMakeLists.txt|*Makefile|*Makefile.in|.ci/run) tag='# SPDX-License-Identifier: BSD-3-Clause' ;;
        *.m) tag='% SPDX-License-Identifier: BSD-3-Clause' ;;
        *.def) tag='; SPDX-License-Identifier: BSD-3-Clause' ;;
        *.map) tag='/* SPDX-License-Identifier: BSD-3-Clause */' ;;
        *.json) tag='  "vendor": {"SPDX-License-Identifier": "BSD-3-Clause"},' ;;
        *) continue ;;
    esac
    [ -f "$file" ] || continue
    checked=$((checked + 1))
    first=$(head -1 "$file")
    line=$first
    if [[ $first == '#!'* || $first == '--- !tapi'* || $first == '{' ]]; then
        line=$(sed -n 2p "$file")
    fi
    if [ "$line" != "$tag" ]; then
        echo "FAIL $file: its first comment line is not: $tag"
        missing=$((missing + 1))
    fi
done <<<"$files"
echo "SPDX line: $checked source files, $missing without"
made=0
if [ -n "$dist" ]; then
    tag='% SPDX-License-Identifier: BSD-3-Clause'
    for file in "$dist"/*.m; do
        made=$((made + 1))
        if [ "$(basename "$file")" = Contents.m ]; then
            line=$(tail -1 "$file")
        else
            line=$(head -1 "$file")
        fi
        if [ "$line" != "$tag" ]; then
            echo "FAIL $file: its licence line is not first (in Contents.m: last): $tag"
            missing=$((missing + 1))
        fi
    done
    echo "SPDX line: $made M files made in $dist"
fi
[ "$checked" -gt 0 ] && [ "$missing" -eq 0 ] && { [ -z "$dist" ] || [ "$made" -ge 4 ]; }
