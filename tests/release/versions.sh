#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The release's files as the README names them carry the version of package/DESCRIPTION,
# the one place that holds it (the other texts are filled in from it by the build).
#   versions.sh SOURCE_ROOT
set -u
root=$1
version=$(sed -n 's/^Version: *//p' "$root/package/DESCRIPTION")
stale=$(grep -no 'quenlatbrastel-[0-9][0-9.]*[0-9]' "$root/README.md" |
        grep -v "quenlatbrastel-$version\$")
named=$(grep -co 'quenlatbrastel-[0-9]' "$root/README.md")
if [ -n "$stale" ]; then
    echo "FAIL  README.md names another version than $version (package/DESCRIPTION):"
    echo "$stale" | sed 's/^/      line /'
    exit 1
fi
echo "ok    README.md: $named names of the release, all of version $version"
