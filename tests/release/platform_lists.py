#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""Holds the platform lists that README.md and release/README.txt write out by hand to the
platform table (cmake/Mex.cmake), which the tests' build passes in, one platform an argument,
in the table's order:

    platform_lists.py README.md README.txt SUFFIX|BITS|SYSTEM|VARIANT...

(VARIANT empty for a platform without one; the place of a platform is SYSTEM, or SYSTEM on
VARIANT.) README.md must name the systems, with their variants, in its MATLAB heading, and
give each place's extensions in its sentence "MATLAB picks its file by extension: ...";
README.txt must give one line per platform, its two files and its place (with its width where
two platforms share a place). Neither may name an extension that the table does not have.
Prints each check; exits 1 when one fails.
"""
import re
import sys

# The shared report is read from beside this file, which leaves no __pycache__ there.
sys.dont_write_bytecode = True
from report import check, summary  # noqa: E402


def phrase(items, word):
    """a, a WORD b, a, b WORD c"""
    return items[0] if len(items) < 2 else ", ".join(items[:-1]) + " " + word + " " + items[-1]


def unique(values):
    return [v for i, v in enumerate(values) if v and v not in values[:i]]


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: platform_lists.py README.md README.txt SUFFIX|BITS|SYSTEM|VARIANT...")
    readme_md = open(sys.argv[1], encoding="utf-8").read()
    readme_txt = open(sys.argv[2], encoding="utf-8").read()
    platforms = []
    for arg in sys.argv[3:]:
        suffix, bits, system, variant = arg.split("|")
        place = system + (" on " + variant if variant else "")
        platforms.append(dict(suffix=suffix, bits=bits, system=system, variant=variant,
                              place=place))
    places = unique([p["place"] for p in platforms])
    suffixes = [p["suffix"] for p in platforms]

    # README.md, the heading of the MATLAB installation: each system, then its variants where
    # each of its platforms names one.
    systems = []
    for system in unique([p["system"] for p in platforms]):
        named = [p["variant"] for p in platforms if p["system"] == system]
        variants = unique(named) if all(named) else []
        systems.append(system + (" (" + phrase(variants, "or") + ")" if variants else ""))
    heading = "**MATLAB on " + phrase(systems, "or") + ".**"
    check("README.md: the MATLAB heading reads " + heading, heading in readme_md)

    # README.md, the sentence that gives each place's extensions: `.mexw64`/`.mexw32` (Windows),
    # ..., each place's parentheses starting with the place.
    text = " ".join(readme_md.split())
    start = text.find("MATLAB picks its file by extension:")
    groups = []
    if start >= 0:
        sentence = text[start:]
        depth = 0
        for i, c in enumerate(sentence):
            depth += c == "("
            depth -= c == ")"
            if c == "." and depth == 0 and sentence[i + 1:i + 2] in ("", " "):
                sentence = sentence[:i]
                break
        for files, note in re.findall(r"((?:`\.mex\w+`/?)+) \(([^()]*(?:\([^()]*\)[^()]*)*)\)",
                                      sentence):
            groups.append((re.findall(r"\.mex\w+", files), note))
    expected = [([p["suffix"] for p in platforms if p["place"] == place], place)
                for place in places]
    found = [(files, next((place for place in places
                           if re.match(re.escape(place) + r"($|[,;])", note)), note))
             for files, note in groups]
    check("README.md: the extensions of each place, in the table's order",
          found == expected,
          "expected " + repr(expected) + "\nfound    " + repr(found))

    # README.txt, the table of files: one line per platform, in the table's order.
    rows = re.findall(r"^  quenlatMEX(\.mex\w+) +brastelMEX(\.mex\w+) +(.*)$", readme_txt,
                      re.MULTILINE)
    check("README.txt: one line per platform, in the table's order (" + " ".join(suffixes) + ")",
          [r[0] for r in rows] == suffixes and [r[1] for r in rows] == suffixes,
          "found " + " ".join(r[0] + "/" + r[1] for r in rows))
    for p, row in zip(platforms, rows):
        shared = [q for q in platforms if q["place"] == p["place"]]
        width = re.match(re.escape(p["place"]) + r"(, (\d+)-bit)?( |$)", row[2])
        ok = bool(width) and (width.group(2) == p["bits"] if width.group(2) or len(shared) > 1
                              else True)
        check("README.txt: " + p["suffix"] + " is " + p["place"] +
              (", " + p["bits"] + "-bit" if len(shared) > 1 else ""), ok, "found: " + row[2])

    # Neither text names an extension the table does not have.
    for name, content in (("README.md", readme_md), ("README.txt", readme_txt)):
        others = sorted(set(re.findall(r"\.mex[a-z0-9]+\b", content)) - set(suffixes))
        check(name + ": no extension beyond the table's", not others, " ".join(others))

    return summary("platform lists")


if __name__ == "__main__":
    sys.exit(main())
