#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""Holds every fact that the shipped texts state in more than one place to its one home:

    one_home.py [--mutants] SOURCE_ROOT

Each fact of FACTS has a home, sections of README.md or BENCHMARKS.md (by their headings),
and signs, regular expressions that find a statement of it. Every clause of a shipped text
(README.md, release/README.txt, the help Notes) in which a sign of a fact matches, outside
that fact's home, must be a copy of the home's words: a part of its home's text, once both
are made plain (Markdown marks, the notes' layout and the line breaks taken out). A pointer
to the home states no fact and passes; a copy that differs from its home, a stale one, fails.
Texts that must hold no measured figure (README.txt, the help) may not hold one at all: the
figures live in README.md and BENCHMARKS.md with the commands that remake them. The install
lines (mex, mkoctfile, pkg) of README.txt are those of README.md, as written.

With --mutants, it also checks that it fails on copies of the texts with a stale fact in
each: the sentences of 1.3.0 that said otherwise. Prints each check; exits 1 when one fails.
"""
import os
import re
import sys

# The shared report is read from beside this file, which leaves no __pycache__ there.
sys.dont_write_bytecode = True
from report import check, summary  # noqa: E402

README = "README.md"
BENCH = "BENCHMARKS.md"

# name, its home (file, heading... ; a heading's section runs to the next heading of its level
# or above), its signs.
FACTS = [
    ("the bit promise and its two NaN exceptions",
     [(README, "Calling and what comes back")],
     [r"\bevery build\b[^.]*\b(?:to the last bit|bit for bit|same (?:results|bits))",
      r"\bto the last bit\b"]),
    ("the memory of a call on each host",
     [(README, "Speed and memory in Octave"), (README, "Memory, and long records in blocks"),
      (BENCH, None)],
     [r"\boutput (?:once|twice|three times)\b", r"\btwice (?:its|the) output\b",
      r"\bholds (?:its|the) output twice\b"]),
    ("the time of a call",
     [(README, "Speed and memory in Octave"), (README, "Time"), (BENCH, None)],
     [r"\d ?(?:µs|us|microseconds?)\b"]),
    ("the precision rules",
     [(README, "Precision of the variance"), (README, "Calling and what comes back")],
     [r"\b1\.2e-16\b", r"\b1e-16\b", r"\bmean/std (?:passes|above|over|beyond|exceeds) \d",
      r"\b16 digits\b", r"\b1\.34e154\b", r"\b1\.5e-154\b"]),
    ("the order in which Octave takes the files",
     [(README, "Install")],
     [r"\.oct\b[^.]{0,40}\b(?:before|first)\b", r"\btakes (?:a|the) \.oct\b"]),
]

# A measured figure: a time, a size in memory, a ratio of times.
FIGURE = re.compile(r"\b\d+(?:\.\d+)? ?(?:µs|us|ms|MiB|MB|GiB|GB)\b|\btimes as long\b|"
                    r"\btimes the time\b")

# Install lines as a user types them.
INSTALL = re.compile(r"^\s*((?:mex|mkoctfile|pkg install|pkg load)\b[^%\n]*?)\s*(?:%.*)?$",
                     re.MULTILINE)


def plain(text):
    """Text without Markdown marks and layout: code quotes, emphasis, links, list marks, the
    notes' indentation; the usual notation of the help for powers, products and roots."""
    text = re.sub(r"<!--.*?-->", " ", text, flags=re.S)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = text.replace("`", "").replace("**", "").replace("*", " * ")
    text = re.sub(r"(?<=\s)_|_(?=\s)", "", text)
    text = re.sub(r"^\s*[-|]\s", " ", text, flags=re.M)
    text = text.replace("²", "^2").replace("×", "*").replace("√n", "sqrt(n)")
    text = text.replace("−", "-").replace("⁻⁵³", "^-53")
    text = re.sub(r"\s*\*\s*", " * ", text)
    return " ".join(text.split())


def clauses(text):
    """The clauses of a plain text: its parts between a full stop, a colon or a semicolon
    and white space, outside parentheses."""
    parts = []
    depth = 0
    start = 0
    for i, c in enumerate(text):
        depth += c == "("
        depth -= c == ")" and depth > 0
        if c in ".:;" and depth == 0 and text[i + 1:i + 2] in (" ", ""):
            parts.append(text[start:i].strip())
            start = i + 1
    parts.append(text[start:].strip())
    return [p for p in parts if p]


def sections(markdown):
    """The sections of a Markdown text: (heading, level, body) in order, the text before the
    first heading under None."""
    found = []
    heading, level, lines = None, 0, []
    fenced = False
    for line in markdown.splitlines():
        fenced = fenced != line.startswith("```")
        m = None if fenced else re.match(r"(#+)\s+(.*)$", line)
        if m:
            found.append((heading, level, "\n".join(lines)))
            heading, level, lines = m.group(2).strip(), len(m.group(1)), []
        else:
            lines.append(line)
    found.append((heading, level, "\n".join(lines)))
    return found


def marked(markdown, headings):
    """The section bodies of a Markdown text, each as (inside, body): inside when the section,
    or one that holds it, has one of HEADINGS (as plain text)."""
    out, inside, top = [], False, 0
    for h, level, body in sections(markdown):
        if inside and h is not None and level <= top:
            inside = False
        if not inside and h is not None and plain(h) in headings:
            inside, top = True, level
        out.append((inside, body))
    return out


def home_text(texts, home):
    """The Markdown of one home: a whole file (heading None), or a heading's section with its
    subsections."""
    name, heading = home
    if heading is None:
        return texts[name]
    return "\n".join(body for inside, body in marked(texts[name], [plain(heading)]) if inside)


def outside(texts, name, homes):
    """The text of file NAME without the sections that are homes of the fact."""
    text = texts[name]
    if name not in (README, BENCH):
        return text
    headings = [h for n, h in homes if n == name]
    if None in headings:
        return ""
    kept = marked(text, [plain(h) for h in headings])
    return "\n".join(body for inside, body in kept if not inside)


def read_texts(root):
    """The shipped texts by name, each as a user reads it: README.txt with its version filled
    in, the Notes without their # lines."""
    version = re.search(r"^Version:\s*(\S+)", open(os.path.join(root, "package", "DESCRIPTION"),
                                                 encoding="utf-8").read(), re.M).group(1)
    texts = {}
    for name in (README, BENCH):
        texts[name] = open(os.path.join(root, name), encoding="utf-8").read()
    txt = open(os.path.join(root, "release", "README.txt"), encoding="utf-8").read()
    # Its headings, each underlined with dashes, end a clause.
    txt = re.sub(r"^(.*)\n-+$", r"\1:", txt, flags=re.M)
    texts["release/README.txt"] = txt.replace("@VERSION@", version)
    for folder in sorted(os.listdir(os.path.join(root, "src"))):
        path = os.path.join(root, "src", folder)
        for f in sorted(os.listdir(path)) if os.path.isdir(path) else []:
            if f.endswith("_notes.txt"):
                lines = open(os.path.join(path, f), encoding="utf-8").read().splitlines()
                texts["src/%s/%s" % (folder, f)] = "\n".join(
                    l for l in lines if not l.startswith("#"))
    return texts


def problems(texts):
    """Each stale copy, stray figure and stray install line, as lines of text."""
    found = []
    for fact, homes, signs in FACTS:
        home = plain("\n".join(home_text(texts, h) for h in homes))
        if not any(re.search(s, home, re.I) for s in signs):
            found.append("%s: its home (%s) states it nowhere" % (
                fact, ", ".join("%s, %s" % h for h in homes)))
        for name in texts:
            if name == BENCH:
                continue
            for clause in clauses(plain(outside(texts, name, homes))):
                if any(re.search(s, clause, re.I) for s in signs) and clause not in home:
                    found.append('%s: %s states it otherwise than its home: "%s"' % (
                        name, fact, clause))
    for name, text in texts.items():
        if name in (README, BENCH):
            continue
        for m in FIGURE.finditer(plain(text)):
            found.append('%s: a measured figure, which lives in README.md or BENCHMARKS.md: '
                         '"...%s..."' % (name, plain(text)[max(0, m.start() - 40):m.end() + 10]))
    lines = set(INSTALL.findall(texts[README]))
    for l in INSTALL.findall(texts["release/README.txt"]):
        if l not in lines:
            found.append('release/README.txt: an install line that README.md does not give: '
                         '"%s"' % l)
    return found


# Stale copies, each as 1.3.0 wrote it: the text it went into and the words.
MUTANTS = [
    ("release/README.txt", "Every build gives the same results, to the last bit."),
    ("release/README.txt", "Octave holds its output twice while it returns."),
    ("release/README.txt", "A call costs about 3 microseconds in Octave whatever it does."),
    ("src/framing/brastelMEX_notes.txt",
     "   Memory: in Octave a call briefly needs its output twice (the host copies it)."),
    ("src/normalization/quenlatMEX_notes.txt",
     "   For any data (n >= 50) it is at most (2 + 3*(mean/std)^2) * n * 1.1e-16."),
    ("src/normalization/quenlatMEX_notes.txt",
     "   Where mean/std passes 1000, use the two calls."),
    (README, "\n## Many signals at once\n\nA call needs its output twice through the .oct.\n"),
    ("release/README.txt", "  pkg install quenlatbrastel-1.3.0.tar.gz"),
]


def main(argv):
    mutants = "--mutants" in argv
    args = [a for a in argv if a != "--mutants"]
    if len(args) != 1:
        sys.exit("usage: one_home.py [--mutants] SOURCE_ROOT")
    texts = read_texts(args[0])
    check("texts read: " + " ".join(sorted(texts)), len(texts) >= 4)
    found = problems(texts)
    check("every fact of %d stated as its home states it, no figure outside README.md and "
          "BENCHMARKS.md" % len(FACTS), not found,
          "\n".join(found) + "\n(state the fact in its home only, and point to it; or copy "
          "the home's words exactly)")
    if mutants:
        for name, words in MUTANTS:
            changed = dict(texts)
            changed[name] = texts[name] + "\n" + words + "\n"
            caught = problems(changed)
            check("a stale copy in %s fails: %s" % (name, " ".join(words.split())),
                  len(caught) > len(found), "not caught")
    return summary("one home per fact")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
