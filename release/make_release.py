#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""Writes the release folder: the toolbox archive for MATLAB users, the Octave package, and
SHA256SUMS over both (the format `sha256sum -c` checks).

    make_release.py SOURCE_ROOT SHIPPED HELP DIST_DIR OUTPUT_DIR NAME VERSION DATE DAY
                    DELIVERABLE...

SHIPPED: the files of the source tree that the archive carries, one path a line relative to
SOURCE_ROOT; HELP: the files of DIST_DIR that it carries at its top after the deliverables
(the help files, the companions, the contents page, the toolbox's own function, the
self-check and its table), one name a line
(cmake/Shipped.cmake). NAME, VERSION and DATE (YYYY-MM-DD; DAY the same as
22-Dec-2026) are those of package/DESCRIPTION, as the build reads them
(package/CMakeLists.txt). DELIVERABLE: the name of each MATLAB deliverable in DIST_DIR, in
archive order (the build gives them from its platform table). The same inputs give the same
bytes: the archive's entries are in a fixed order, dated by the release date (not the clock),
with fixed permissions and no owner, time zone or other extra fields.
"""
import hashlib
import os
import re
import sys
import zipfile

# The files of the toolbox folder, in archive order: the MATLAB deliverables (as given),
# the files of the list HELP (the help files, the companions, the contents page, the
# toolbox's own function, the self-check and its case table), the argument hints (resources/), the release's own texts (LICENSE, NEWS,
# README.txt), then the files of the source tree, each at its path (the user guide README.md
# beside README.txt, the sources under src/). The Octave .mex files are not among them: they
# depend on the Octave that built them.

# MATLAB's argument hints for both functions, in the folder where it looks for them.
SIGNATURES = "resources/functionSignatures.json"


def fail(message):
    sys.exit("make_release.py: " + message)


def entry(path, date, mode):
    info = zipfile.ZipInfo(path, date_time=date + (0, 0, 0))
    info.create_system = 3  # Unix, so that unzip applies the permissions below
    info.external_attr = mode << 16
    if path.endswith("/"):
        info.external_attr |= 0x10  # the MS-DOS directory flag
    else:
        info.compress_type = zipfile.ZIP_DEFLATED
    return info


# FILES: (name, contents) in archive order; a name that ends in / is a folder.
def write_zip(output, top, files, date):
    temporary = output + ".tmp"
    with zipfile.ZipFile(temporary, "w") as archive:
        archive.writestr(entry(top + "/", date, 0o40755), b"")
        for name, data in files:
            if name.endswith("/"):
                archive.writestr(entry(top + "/" + name, date, 0o40755), b"")
            else:
                archive.writestr(entry(top + "/" + name, date, 0o100644), data,
                                 compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
    os.replace(temporary, output)


def read(path):
    if not os.path.isfile(path):
        fail("missing " + path)
    with open(path, "rb") as f:
        return f.read()


# The files of the source tree that the list SHIPPED names, in its order, each at its path;
# each folder comes just before its first file. Among them, under src/, the sources and
# headers from which a host with no compiled file builds both functions with its own mex or
# mkoctfile --mex (README.txt gives the lines).
def shipped_files(root, shipped):
    with open(shipped, encoding="utf-8") as f:
        paths = [line.strip() for line in f if line.strip()]
    files = []
    folders = set()
    for path in paths:
        parts = path.split("/")[:-1]
        for depth in range(1, len(parts) + 1):
            folder = "/".join(parts[:depth]) + "/"
            if folder not in folders:
                folders.add(folder)
                files.append((folder, b""))
        files.append((path, read(os.path.join(root, path))))
    return files


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 16), b""):
            digest.update(block)
    return digest.hexdigest()


def main():
    if len(sys.argv) < 11:
        fail("usage: make_release.py SOURCE_ROOT SHIPPED HELP DIST_DIR OUTPUT_DIR NAME VERSION "
             "DATE DAY DELIVERABLE...")
    root, shipped, help_list, dist, out, name, version, iso_date, day = sys.argv[1:10]
    deliverables = sys.argv[10:]
    with open(help_list, encoding="utf-8") as f:
        help_files = [line.strip() for line in f if line.strip()]
    date = tuple(int(part) for part in iso_date.split("-"))

    news = read(os.path.join(root, "NEWS"))
    if not re.search(r"^Summary of user-visible changes in %s %s " % (
            re.escape(name), re.escape(version)), news.decode("utf-8"), re.M):
        fail("NEWS says nothing of %s %s (package/DESCRIPTION)" % (name, version))

    # README.txt with the version and the date filled in, with Unix line ends.
    with open(os.path.join(root, "release", "README.txt"), encoding="utf-8") as f:
        readme = f.read().replace("@VERSION@", version).replace("@DATE@", day)

    top = "%s-%s" % (name, version)
    zip_name = top + "-toolbox.zip"
    package_name = top + ".tar.gz"
    files = [(file, read(os.path.join(dist, file))) for file in deliverables + help_files]
    files += [("resources/", b""), (SIGNATURES, read(os.path.join(dist, SIGNATURES)))]
    files += [("LICENSE", read(os.path.join(root, "LICENSE"))),
              ("NEWS", news),
              ("README.txt", readme.encode("utf-8"))]
    files += shipped_files(root, shipped)
    package = read(os.path.join(dist, package_name))

    os.makedirs(out, exist_ok=True)
    write_zip(os.path.join(out, zip_name), top, files, date)
    with open(os.path.join(out, package_name), "wb") as f:
        f.write(package)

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
