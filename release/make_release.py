#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""Writes the release folder: the toolbox archive for MATLAB users, the Octave package, and
SHA256SUMS over both (the format `sha256sum -c` checks).

    make_release.py SOURCE_ROOT DIST_DIR OUTPUT_DIR DELIVERABLE...

DELIVERABLE: the name of each MATLAB deliverable in DIST_DIR, in archive order (the build
gives them from its platform table).

Name, version and date come from package/DESCRIPTION. The same inputs give the same bytes:
the archive's entries are in a fixed order, dated by the release date (not the clock), with
fixed permissions and no owner, time zone or other extra fields.
"""
import hashlib
import os
import re
import shutil
import sys
import zipfile

# The files of the toolbox folder, in archive order: the MATLAB deliverables (as given),
# the help files, then the release's own texts. The Octave .mex files are not among them:
# they depend on the Octave that built them.
HELP_FILES = ["quenlatMEX.m", "brastelMEX.m", "Contents.m"]
TEXTS = ["LICENSE", "NEWS", "README.txt"]

MONTHS = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()


def fail(message):
    sys.exit("make_release.py: " + message)


def description(root):
    fields = {}
    with open(os.path.join(root, "package", "DESCRIPTION"), encoding="utf-8") as f:
        for line in f:
            match = re.match(r"^(Name|Version|Date):\s*(\S+)\s*$", line)
            if match:
                fields[match.group(1)] = match.group(2)
    for key in ("Name", "Version", "Date"):
        if key not in fields:
            fail("package/DESCRIPTION has no %s field" % key)
    date = re.match(r"^(\d{4})-(\d{2})-(\d{2})$", fields["Date"])
    if not date:
        fail("package/DESCRIPTION: Date must read YYYY-MM-DD, not %r" % fields["Date"])
    return fields["Name"], fields["Version"], tuple(int(part) for part in date.groups())


def entry(path, date, mode):
    info = zipfile.ZipInfo(path, date_time=date + (0, 0, 0))
    info.create_system = 3  # Unix, so that unzip applies the permissions below
    info.external_attr = mode << 16
    if path.endswith("/"):
        info.external_attr |= 0x10  # the MS-DOS directory flag
    else:
        info.compress_type = zipfile.ZIP_DEFLATED
    return info


def write_zip(output, top, files, date):
    temporary = output + ".tmp"
    with zipfile.ZipFile(temporary, "w") as archive:
        archive.writestr(entry(top + "/", date, 0o40755), b"")
        for name, path in files:
            with open(path, "rb") as f:
                data = f.read()
            archive.writestr(entry(top + "/" + name, date, 0o100644), data,
                             compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
    os.replace(temporary, output)


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 16), b""):
            digest.update(block)
    return digest.hexdigest()


def main():
    if len(sys.argv) < 5:
        fail("usage: make_release.py SOURCE_ROOT DIST_DIR OUTPUT_DIR DELIVERABLE...")
    root, dist, out = sys.argv[1:4]
    deliverables = sys.argv[4:]
    toolbox_files = deliverables + HELP_FILES + TEXTS
    name, version, date = description(root)
    day = "%02d-%s-%04d" % (date[2], MONTHS[date[1] - 1], date[0])

    with open(os.path.join(root, "NEWS"), encoding="utf-8") as f:
        news = f.read()
    if not re.search(r"^Summary of user-visible changes in %s %s " % (
            re.escape(name), re.escape(version)), news, re.M):
        fail("NEWS says nothing of %s %s (package/DESCRIPTION)" % (name, version))

    with open(os.path.join(root, "release", "README.txt"), encoding="utf-8") as f:
        readme = f.read().replace("@VERSION@", version).replace("@DATE@", day)

    os.makedirs(out, exist_ok=True)
    top = "%s-%s" % (name, version)
    zip_name = top + "-toolbox.zip"
    package_name = top + ".tar.gz"
    readme_path = os.path.join(out, "README.txt.tmp")
    with open(readme_path, "w", encoding="utf-8", newline="\n") as f:
        f.write(readme)

    sources = {name: os.path.join(dist, name) for name in deliverables + HELP_FILES}
    sources["LICENSE"] = os.path.join(root, "LICENSE")
    sources["NEWS"] = os.path.join(root, "NEWS")
    sources["README.txt"] = readme_path
    for path in list(sources.values()) + [os.path.join(dist, package_name)]:
        if not os.path.isfile(path):
            fail("missing " + path)

    try:
        write_zip(os.path.join(out, zip_name), top,
                  [(name, sources[name]) for name in toolbox_files], date)
    finally:
        os.remove(readme_path)
    shutil.copyfile(os.path.join(dist, package_name), os.path.join(out, package_name))

    released = sorted([zip_name, package_name])
    with open(os.path.join(out, "SHA256SUMS"), "w", encoding="ascii", newline="\n") as f:
        for file in released:
            f.write("%s  %s\n" % (sha256(os.path.join(out, file)), file))
    # The folder holds this release alone: files of an earlier version go.
    for file in os.listdir(out):
        if file not in released + ["SHA256SUMS"] and os.path.isfile(os.path.join(out, file)):
            os.remove(os.path.join(out, file))


if __name__ == "__main__":
    main()
