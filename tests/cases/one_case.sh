#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The case runner's one-case option, through the command that runs it on any build tree
# (scripts/runcases.sh): --case NAME prints exactly the lines that the whole table's
# transcript holds for that case (the first, a middle and the last case of each function's
# table), and a name the table lacks fails, naming it, with nothing on standard output;
# --list prints the names of the cases, those of the whole transcript in its order.
#   one_case.sh WORKDIR RUNCASES_SH TREE FUNCTION...
# (the tree's manifest under MEX_BUILD_ROOT, scripts/runcases.sh)
set -u
work=$1
runcases=$2
tree=$3
shift 3
mkdir -p "$work"
failures=0
fail() {
    echo "FAIL  $*"
    failures=$((failures + 1))
}

for function in "$@"; do
    whole=$work/$function.txt
    if ! "$runcases" "$tree" "$function" "$whole" >"$work/$function.out"; then
        cat "$work/$function.out"
        fail "$function: the whole table does not pass"
        continue
    fi
    mapfile -t names < <(sed -n 's/^case //p' "$whole")
    count=${#names[@]}
    if [ "$count" -eq 0 ]; then
        fail "$function: the whole table's transcript names no case"
        continue
    fi
    if ! "$runcases" --list "$tree" "$function" >"$work/list.txt" 2>"$work/list.err"; then
        cat "$work/list.err"
        fail "$function, --list: does not run"
    elif ! printf '%s\n' "${names[@]}" | cmp -s - "$work/list.txt"; then
        fail "$function, --list: not the names of the whole transcript's cases"
        printf '%s\n' "${names[@]}" | diff - "$work/list.txt" | head -10
    else
        echo "ok    $function, --list: the $count names of the whole transcript"
    fi
    for name in "${names[0]}" "${names[count / 2]}" "${names[count - 1]}"; do
        # The lines from this case's own up to the next case's.
        awk -v line="case $name" '$0 == line { on = 1; print; next }
                                  /^case / { on = 0 } on' "$whole" >"$work/expected.txt"
        if ! "$runcases" --case "$name" "$tree" "$function" >"$work/alone.txt" \
                2>"$work/alone.err"; then
            cat "$work/alone.err"
            fail "$function, case \"$name\" alone: does not pass"
        elif ! cmp -s "$work/expected.txt" "$work/alone.txt"; then
            fail "$function, case \"$name\" alone: not its lines of the whole transcript"
            diff "$work/expected.txt" "$work/alone.txt" | head -10
        else
            echo "ok    $function, case \"$name\" alone"
        fi
    done

    unknown="no such case, $function"
    "$runcases" --case "$unknown" "$tree" "$function" >"$work/alone.txt" 2>"$work/alone.err"
    status=$?
    if [ "$status" -ne 2 ] || [ -s "$work/alone.txt" ] ||
            ! grep -qF "no case named \"$unknown\"" "$work/alone.err"; then
        fail "$function, unknown case: exit $status, standard error: $(cat "$work/alone.err")"
    else
        echo "ok    $function, unknown case: $(cat "$work/alone.err")"
    fi
done
echo "one case alone on $tree: $failures failed"
[ "$failures" -eq 0 ]
