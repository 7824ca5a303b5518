#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The configure holds src/mexapi/platforms.h to the platform table (cmake/Mex.cmake) and to
# the Version of package/DESCRIPTION: in a copy of the sources, the committed files
# configure; a platforms.h whose usage line or release differs, a table line or a version
# changed alone, each stops the configure with the message that names the command to
# rewrite the file; after that command, the changed table configures again.
#   platform_texts.sh SOURCE_ROOT
set -u
root=$1
source "$(dirname "$0")/../shape/check.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/platformtexts.XXXXXX")
trap 'rm -rf "$work"' EXIT
remedy='cmake -P cmake/PlatformTexts.cmake'

# fresh: a copy of the sources as committed, in $work/src.
fresh() {
    rm -rf "$work/src"
    mkdir "$work/src"
    tar -C "$root" --exclude=./build --exclude=./dist --exclude=./.git --exclude=./tests \
        --exclude=./bench -cf - . | tar -C "$work/src" -xf -
}
# configures EXPECTED: the copy configured in a new folder; EXPECTED ok, or refused (fails,
# naming the remedy).
configures() {
    rm -rf "$work/b"
    cmake -S "$work/src" -B "$work/b" >"$work/log" 2>&1
    local status=$?
    if [ "$1" = ok ]; then
        [ $status -eq 0 ] || { tail -5 "$work/log"; return 1; }
    else
        [ $status -ne 0 ] && grep -qF "$remedy" "$work/log" || {
            echo "      configure exit status $status:"
            tail -5 "$work/log"
            return 1
        }
    fi
}
# edit FILE SED: FILE of the copy changed by SED, which must change it.
edit() {
    local file=$work/src/$1
    cp "$file" "$work/before"
    sed -i "$2" "$file"
    ! cmp -s "$work/before" "$file"
}

fresh
check "the committed sources configure" configures ok
# One change a line, each in a fresh copy: what | file | sed. The last change stays for the
# remedy below.
while IFS='|' read -r what file change <&3; do
    fresh
    check "$what: made" edit "$file" "$change"
    check "$what: configure refused" configures refused
done 3<<'EOF'
platforms.h, usage line changed|src/mexapi/platforms.h|s/64-bit Windows/64-bit Wondows/
platforms.h, release changed|src/mexapi/platforms.h|s/^#define RELEASE_VERSION "[^"]*"/#define RELEASE_VERSION "0.0.1"/
package/DESCRIPTION, version changed|package/DESCRIPTION|s/^Version: .*/Version: 0.0.1/
the platform table, a label changed|cmake/Mex.cmake|s/"64-bit Windows")/"64-bit Wondows")/
EOF
check "the platform table, a label changed, then $remedy: runs" \
    bash -c "cd '$work/src' && $remedy >/dev/null 2>&1"
check "the platform table, a label changed, then $remedy: configures" configures ok
summary "platforms.h held to the platform table and package/DESCRIPTION"
