#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Every document a shipped text sends its reader to is shipped. The texts a user of the
# toolbox archive or of the Octave package reads (README.txt, README.md, the help files with
# the notices of the M versions, Contents.m, the self-check) are searched for the names of
# documents (NAME.md, NAME.txt, NAME.png, NEWS, LICENSE, COPYING), and each name must be in
# the archive that holds the text:
# - a bare name anywhere in it (the package keeps the guide in doc/); the licence is LICENSE
#   in the toolbox archive and COPYING in the package (the name pkg asks for), and either
#   name finds it;
# - a name with its folder (doc/README.md) at that path in either archive: the text names
#   the place, as in "in the Octave package: doc/README.md".
# - a bare name of the release's other archive, for a text that describes both (README.md
#   names the toolbox archive's README.txt);
# - a file that neither archive holds only on a line that says it is in a clone of the sources.
# Every link and image of a shipped Markdown text ([text](PATH), ![text](PATH)) must resolve,
# from the text's own folder, in the archive that ships it.
#   pointers.sh RELEASE_DIR NAME-VERSION
set -u
release=$1
top=$2
source "$(dirname "$0")/../shape/check.sh"

zip=$release/$top-toolbox.zip
package=$release/$top.tar.gz
# Each archive's files, by their path in its top folder.
zip_files=$(unzip -Z1 "$zip" | sed -n "s|^$top/\(.*[^/]\)$|\1|p")
package_files=$(tar -tzf "$package" | sed -n "s|^$top/\(.*[^/]\)$|\1|p")
# The texts a user reads in each.
zip_texts=$(grep -E '^(README\.(txt|md)|[^/]+\.m)$' <<<"$zip_files")
package_texts=$(grep -E '^(doc/README\.md|inst/[^/]+\.m)$' <<<"$package_files")
check "texts to search: $(echo $zip_texts) in the toolbox archive" \
    grep -qx README.md <<<"$zip_texts"
check "texts to search: $(echo $package_texts) in the package" \
    grep -qx doc/README.md <<<"$package_texts"

# The names of documents in the text on standard input, one a line.
names() {
    grep -oE '(^|[^[:alnum:]_./-])[[:alnum:]_][[:alnum:]_./-]*\.(md|txt|png)\b|\b(NEWS|LICENSE|COPYING)\b' |
        sed -E 's/^[^[:alnum:]_]//' | LC_ALL=C sort -u
}
# holds FILES NAME: the list FILES has NAME, by its path if it has a folder, else anywhere.
holds() {
    case $2 in
        */*) grep -qxF "$2" <<<"$1" || grep -qE "/$(sed 's/[.]/[.]/g' <<<"$2")$" <<<"$1" ;;
        LICENSE | COPYING) grep -qE '(^|/)(LICENSE|COPYING)$' <<<"$1" ;;
        *) grep -qE "(^|/)$(sed 's/[.]/[.]/g' <<<"$2")$" <<<"$1" ;;
    esac
}

# search ARCHIVE FILES OTHER_FILES TEXT CONTENTS: each name TEXT gives is in FILES, or in
# either list, or on a line that says it is in a clone.
search() {
    local archive=$1 files=$2 other=$3 text=$4 missing= name names_found
    names_found=$(names <<<"$5")
    for name in $names_found; do
        holds "$files" "$name" && continue
        holds "$other" "$name" && continue
        if ! grep -F -- "$name" <<<"$5" | grep -qvi 'clone'; then
            continue
        fi
        missing="$missing $name"
    done
    check "$archive $text names $(echo $names_found)${missing:+; not shipped:$missing}" \
        test -z "$missing"
}

# links ARCHIVE FILES TEXT CONTENTS: each relative link or image target of the Markdown text
# TEXT resolves, from TEXT's folder, to a file of FILES.
links() {
    local archive=$1 files=$2 text=$3 missing= target found folder path
    folder=$(dirname "$text")
    found=$(grep -oE '\]\([^)#[:space:]]+\)' <<<"$4" | sed -E 's/^\]\((.*)\)$/\1/' |
            grep -vE '^[a-z]+:' | LC_ALL=C sort -u)
    for target in $found; do
        path=$target
        [ "$folder" = . ] || path=$folder/$target
        grep -qxF "$path" <<<"$files" || missing="$missing $target"
    done
    check "$archive $text links to $(echo $found)${missing:+; not there:$missing}" \
        test -z "$missing"
}
for text in $zip_texts; do
    search "toolbox archive:" "$zip_files" "$package_files" "$text" "$(unzip -p "$zip" "$top/$text")"
done
for text in $package_texts; do
    search "package:" "$package_files" "$zip_files" "$text" "$(tar -xzOf "$package" "$top/$text")"
done
for text in $(grep -E '\.md$' <<<"$zip_files"); do
    links "toolbox archive:" "$zip_files" "$text" "$(unzip -p "$zip" "$top/$text")"
done
for text in $(grep -E '\.md$' <<<"$package_files"); do
    links "package:" "$package_files" "$text" "$(tar -xzOf "$package" "$top/$text")"
done
summary "documents the shipped texts name"
