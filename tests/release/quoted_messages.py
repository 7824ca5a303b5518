#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""Holds every message that a document quotes to the message files, where each message is
written once (MESSAGE(id, text) lines of NAME_messages.inc), and to the companions' code,
where each of their messages is written once (the format of each error('quenlatbrastel:...',
...) call of a COMPANION.m):

    quoted_messages.py MESSAGES.inc... COMPANION.m... -- DOCUMENT...

A message is quoted in double quotes, across line breaks if need be, or alone on an indented
line of a Markdown code block. The host's name in front ("brastelMEX: ...") is set aside, and
each %u of a message stands for any decimal number, each %v for any value a size's
message writes (NaN, Inf, -Inf, a whole number, or one with "or more"/"or less"), and each
conversion of a companion's format (%s, %d, %.3g) for any text. A quote that reads as a message, a
sentence ending in a full stop, must be a message as the files have it now; one cut short
with " ..." must begin as one does. Other quotes (the host's own words, a case's name) are
not messages and pass. Prints each check; exits 1 when one fails.
"""
import re
import sys

# The shared report is read from beside this file, which leaves no __pycache__ there.
sys.dont_write_bytecode = True
from report import check, summary  # noqa: E402


def companion_messages(path):
    """The formats of a companion's errors, M quotes undone, each conversion made %*."""
    code = open(path, encoding="utf-8").read()
    code = re.sub(r"\.\.\.[ \t]*\n\s*", " ", code)
    literal = r"'(?:[^'\n]|'')*'"
    found = []
    for m in re.finditer(r"error\((?:'quenlatbrastel:\w+'|\['quenlatbrastel:' \w+\]),\s*"
                         r"(\[(?:\s*%s)+\s*\]|%s)" % (literal, literal), code):
        text = "".join(t.replace("''", "'") for t in re.findall(r"'((?:[^']|'')*)'", m.group(1)))
        found.append(re.sub(r"%[-+ 0#]*\d*(?:\.\d+)?[dsgfeu]", "%*", text))
    return found


def messages(path):
    """The texts of a message file, C escapes undone."""
    if path.endswith(".m"):
        return companion_messages(path)
    found = []
    for line in open(path, encoding="utf-8"):
        m = re.match(r'\s*MESSAGE\(\s*(\w+)\s*,\s*"((?:[^"\\]|\\.)*)"\s*\)', line)
        if m:
            found.append(re.sub(r"\\(.)", r"\1", m.group(2)))
    return found


def pattern(message):
    """A message as a regular expression: any run of white space where it has one, any
    decimal number for each %u, any value a size's message writes for each %v."""
    parts = []
    for word in re.split(r"(%u|%v|%\*|\s+)", message):
        if word == "%u":
            parts.append(r"\d+")
        elif word == "%*":
            parts.append(r".+?")
        elif word == "%v":
            parts.append(r"(?:NaN|-?Inf|-?\d+(?:\s+or\s+(?:more|less))?)")
        elif word.strip() == "":
            parts.append(r"\s+" if word else "")
        else:
            parts.append(re.escape(word))
    return "".join(parts)


def quotes(text):
    """The quoted passages of a Markdown text, white space made single spaces: the rest of
    the text once every known message is taken out, then the lines of its indented code
    blocks (outside fenced ones)."""
    found = []
    for m in re.finditer(r'"([^"]*)"', text):
        found.append(" ".join(m.group(1).split()))
    fenced = False
    previous = ""
    for line in text.splitlines():
        if line.startswith("```"):
            fenced = not fenced
        elif not fenced and line.startswith("    ") and (previous.strip() == "" or
                                                          previous.startswith("    ")):
            found.append(" ".join(line.split()))
        previous = line
    return found


def main(argv):
    split = argv.index("--")
    known = [m for path in argv[:split] for m in messages(path)]
    check("the message files hold messages (%d)" % len(known), len(known) > 0)
    exact = [re.compile(pattern(m) + r"\Z") for m in known]
    anywhere = re.compile("|".join('"(?:(?:quenlat|brastel)MEX: )?' + pattern(m) + '"'
                                   for m in known))
    for path in argv[split + 1:]:
        text = open(path, encoding="utf-8").read()
        quoted = len(anywhere.findall(text))
        # Each message found whole is taken out first, inner quotes and all.
        rest = anywhere.sub(" ", text)
        stale = []
        for q in quotes(rest):
            q = re.sub(r"^(quenlat|brastel)MEX: ", "", q)
            if q.endswith(" ...") or q.endswith("..."):
                head = q.rstrip(".").rstrip()
                if not any(m.startswith(head) for m in known):
                    stale.append(q)
                continue
            if not q.endswith("."):
                continue
            quoted += 1
            if not any(e.match(q) for e in exact):
                stale.append(q)
        check("%s: every message it quotes (%d) is a message of the files" % (path, quoted),
              not stale,
              "\n".join('not a message now: "%s"' % q for q in stale) +
              "\n(a reworded message: write it into the document as the .inc file has it)")
    return summary("quoted messages")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
