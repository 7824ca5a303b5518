#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""MATLAB's argument hints, resources/functionSignatures.json, say what the usage texts and
the companions' function lines say, in MATLAB's documented form.

    signatures.py JSON QUENLAT_USAGE_INC BRASTEL_USAGE_INC COMPANION.m...
    signatures.py --mutants JSON QUENLAT_USAGE_INC BRASTEL_USAGE_INC COMPANION.m...

The usage texts are read here from their sources, the C strings of the .inc files: of each
function, the names of its USAGE line ("[out,scale] = quenlatMEX(input,normFlag)") are the
names of the inputs and the outputs, in order; an input whose lines under INPUT ARGUMENTS say
"(default)" may be left out ("ordered"), the others are "required"; the values listed under
an input ("0 - no normalization") are its choices. The file must be one JSON object of
"_schemaVersion" "1.0.0" and one member per function, each with "inputs" (name, kind, type,
purpose) and "outputs" (name, type), and nothing else.

Of each companion, from its function line ("function [frames, nFrames] =
brastelFrames(input, blockSize, hopSize, window, varargin)"): the inputs but varargin and the
outputs, in order; an input that the code gives a default ("if nargin < 2" then "normFlag =
...") is "ordered"; an input named as one of the compiled function's that lists choices
(quenlatOmitNaN's normFlag) lists the same. Every type is a list of a class and attributes
that MATLAB's form knows (those of validateattributes, and "choices={...}" of numbers);
whether each type fits what the function takes is octave/signatures_tests.m's to show.

--mutants checks the check: the file as it is passes, and each copy of it with one thing
changed (a name, a choice, a kind, a member, a type) fails.
"""
import copy
import json
import re
import sys


def usage_text(path):
    """The text that a usage file's strings print, one after the other."""
    with open(path, encoding="utf-8") as f:
        source = f.read()
    source = re.sub(r"/\*.*?\*/", "", source, flags=re.S)
    source = re.sub(r"^\s*(//|#).*$", "", source, flags=re.M)
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}
    text = ""
    for literal in re.findall(r'"((?:[^"\\]|\\.)*)"', source):
        text += re.sub(r"\\(.)", lambda m: escapes[m.group(1)], literal)
    return text


def section(lines, title):
    start = next(i for i, line in enumerate(lines) if line.strip() == title) + 1
    end = next(i for i in range(start, len(lines)) if not lines[i].strip())
    return lines[start:end]


def expected(path):
    """(inputs, outputs) of a usage text: inputs as (name, kind, choices)."""
    lines = usage_text(path).split("\n")
    call = section(lines, "USAGE")[0]
    m = re.fullmatch(r"\s*\[?([\w,\s]*?)\]?\s*=\s*\w+\(([\w,\s]*)\)\s*", call)
    outputs = [n.strip() for n in m.group(1).split(",")]
    names = [n.strip() for n in m.group(2).split(",")]
    described = {}
    current = None
    for line in section(lines, "INPUT ARGUMENTS"):
        head = re.match(r"\s*(\w+)\s+:\s", line)
        if head:
            current = head.group(1)
            described[current] = {"kind": "required", "choices": []}
        choice = re.match(r"\s*(\d+) - ", line)
        if choice and current:
            described[current]["choices"].append(choice.group(1))
        if "(default)" in line and current:
            described[current]["kind"] = "ordered"
    assert sorted(described) == sorted(names), "the usage text describes %s, its USAGE line " \
        "names %s" % (sorted(described), names)
    heads = [line for line in section(lines, "OUTPUT ARGUMENTS") if re.match(r"\s*\w+\s+:\s", line)]
    assert len(heads) == len(outputs), "the USAGE line names %d outputs, OUTPUT ARGUMENTS " \
        "describes %d" % (len(outputs), len(heads))
    return [(n, described[n]["kind"], described[n]["choices"]) for n in names], outputs


CLASSES = {"double", "single", "numeric", "logical", "char", "cell", "struct"}
ATTRIBUTES = {"scalar", "vector", "row", "column", "2d", "3d", "square", "nonempty", "nonsparse",
              "real", "finite", "nonnan", "integer", "positive", "nonnegative", "nonzero"}


def companion(path, compiled):
    """(name, (inputs, outputs)) of a companion's M file, inputs as (name, kind, choices)."""
    with open(path, encoding="utf-8") as f:
        code = f.read()
    m = re.search(r"^function\s+\[?([\w,\s]*?)\]?\s*=\s*(\w+)\(([\w,\s]*)\)", code, re.M)
    name = m.group(2)
    outputs = [n.strip() for n in m.group(1).split(",")]
    names = [n.strip() for n in m.group(3).split(",") if n.strip() != "varargin"]
    defaults = set(re.findall(r"^\s*if nargin < \d+\n\s*(\w+) = ", code, re.M))
    choices = {n: c for inputs, _ in compiled.values() for n, _, c in inputs if c}
    return name, ([(n, "ordered" if n in defaults else "required", choices.get(n, []))
                   for n in names], outputs)


def type_problems(where, types):
    """What is wrong with a type list."""
    if not types or not all(isinstance(t, str) for t in types):
        return ["%s: type is not a list of texts" % where]
    found = []
    if types[0] not in CLASSES:
        found.append("%s: type %s does not start with a class" % (where, types))
    for t in types[1:]:
        if t.startswith("choices="):
            if not re.fullmatch(r"choices=\{-?\d+(,-?\d+)*\}", t):
                found.append("%s: %s is not a list of numbers" % (where, t))
        elif t not in ATTRIBUTES:
            found.append("%s: %s is no attribute of MATLAB's form" % (where, t))
    return found


def problems(data, usage):
    """What in DATA (the parsed file) differs from USAGE {function: (inputs, outputs)}."""
    found = []
    if not isinstance(data, dict):
        return ["the file is not one JSON object"]
    if data.get("_schemaVersion") != "1.0.0":
        found.append("_schemaVersion is %r, not \"1.0.0\"" % data.get("_schemaVersion"))
    members = sorted(k for k in data if k != "_schemaVersion")
    if members != sorted(usage):
        found.append("the functions are %s, not %s" % (members, sorted(usage)))
    for function, (inputs, outputs) in sorted(usage.items()):
        member = data.get(function)
        if not isinstance(member, dict) or sorted(member) != ["inputs", "outputs"]:
            found.append("%s: not an object of \"inputs\" and \"outputs\"" % function)
            continue
        got = member["inputs"]
        if [i.get("name") for i in got] != [n for n, _, _ in inputs]:
            found.append("%s: inputs %s, the usage text %s" % (
                function, [i.get("name") for i in got], [n for n, _, _ in inputs]))
            continue
        for i, (name, kind, choices) in zip(got, inputs):
            where = "%s %s" % (function, name)
            if sorted(i) != ["kind", "name", "purpose", "type"]:
                found.append("%s: members %s" % (where, sorted(i)))
                continue
            if i["kind"] != kind:
                found.append("%s: kind %r, the usage text %r" % (where, i["kind"], kind))
            if not isinstance(i["purpose"], str) or not i["purpose"]:
                found.append("%s: no purpose" % where)
            types = i["type"] if isinstance(i["type"], list) else []
            found += type_problems(where, types)
            listed = [t for t in types if t.startswith("choices=")]
            want = ["choices={%s}" % ",".join(choices)] if choices else []
            if listed != want:
                found.append("%s: %s, the usage text lists %s" % (where, listed, want))
        kinds = [i.get("kind") for i in got]
        if "ordered" in kinds and "required" in kinds[kinds.index("ordered"):]:
            found.append("%s: a required input after an optional one" % function)
        names = [o.get("name") if isinstance(o, dict) else None for o in member["outputs"]]
        if names != outputs:
            found.append("%s: outputs %s, the usage text %s" % (function, names, outputs))
        elif not all(sorted(o) == ["name", "type"] and isinstance(o["type"], list)
                     for o in member["outputs"]):
            found.append("%s: an output that is not a name and a type list" % function)
        else:
            for o in member["outputs"]:
                found += type_problems("%s %s" % (function, o["name"]), o["type"])
    return found


def mutants(data):
    """(what changed, a copy of DATA with that one change)."""
    def changed(what, change):
        d = copy.deepcopy(data)
        change(d)
        return what, d
    return [
        changed("an input renamed", lambda d: d["quenlatMEX"]["inputs"][1].update(name="flag")),
        changed("inputs swapped", lambda d: d["brastelMEX"]["inputs"].reverse()),
        changed("an input dropped", lambda d: d["brastelMEX"]["inputs"].pop()),
        changed("an output renamed", lambda d: d["quenlatMEX"]["outputs"][1].update(name="norm")),
        changed("an output dropped", lambda d: d["quenlatMEX"]["outputs"].pop()),
        changed("a choice dropped", lambda d: d["quenlatMEX"]["inputs"][1].update(
            type=["numeric", "scalar", "choices={0,1,2}"])),
        changed("the optional input required",
                lambda d: d["quenlatMEX"]["inputs"][1].update(kind="required")),
        changed("a required input optional",
                lambda d: d["brastelMEX"]["inputs"][4].update(kind="ordered")),
        changed("a function renamed", lambda d: d.update(brastel=d.pop("brastelMEX"))),
        changed("no purpose", lambda d: d["brastelMEX"]["inputs"][0].pop("purpose")),
        changed("another schema", lambda d: d.update(_schemaVersion="2.0.0")),
        changed("a type of no class", lambda d: d["brastelMEX"]["inputs"][0].update(
            type=["column"])),
        changed("an attribute MATLAB does not know", lambda d: d["brastelMEX"]["inputs"][3].update(
            type=["double", "rowOrColumn"])),
        changed("a companion's input renamed",
                lambda d: d["brastelFrames"]["inputs"][3].update(name="taper")),
        changed("a companion's optional input required",
                lambda d: d["quenlatOmitNaN"]["inputs"][1].update(kind="required")),
        changed("a companion's choices dropped", lambda d: d["quenlatOmitNaN"]["inputs"][1].update(
            type=["numeric", "scalar"])),
        changed("a companion dropped", lambda d: d.pop("brastelFrameCount")),
    ]


def main():
    args = sys.argv[1:]
    check_mutants = args[:1] == ["--mutants"]
    if check_mutants:
        args = args[1:]
    path, quenlat, brastel = args[:3]
    usage = {"quenlatMEX": expected(quenlat), "brastelMEX": expected(brastel)}
    compiled = dict(usage)
    for file in args[3:]:
        name, signature = companion(file, compiled)
        usage[name] = signature
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    found = problems(data, usage)
    for p in found:
        print("FAIL  %s: %s" % (path, p))
    if not found:
        print("ok    %s: the names, kinds, choices and outputs of the usage texts and the "
              "companions, types of MATLAB's form" % path)
    failures = len(found)
    if check_mutants:
        for what, mutant in mutants(data):
            caught = problems(mutant, usage)
            print("%s  a copy with %s %s" % ("ok  " if caught else "FAIL", what,
                                            "fails: " + caught[0] if caught else "passes"))
            failures += 0 if caught else 1
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
