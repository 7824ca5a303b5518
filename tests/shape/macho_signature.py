#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""Checks the ad-hoc code signature of a Mach-O file: the superblob that LC_CODE_SIGNATURE
points to holds a CodeDirectory that covers the whole file up to the signature, page by
page, and the SHA-256 of every one of those pages is the hash the directory holds for it.

    macho_signature.py FILE

Prints what it found; exits 0 when the signature is valid, 1 when it is not.
"""
import hashlib
import struct
import sys

LC_CODE_SIGNATURE = 0x1D
SUPERBLOB = 0xFADE0CC0
CODEDIRECTORY = 0xFADE0C02
CSSLOT_CODEDIRECTORY = 0
HASH_SHA256 = 2
FLAG_ADHOC = 0x2


def fail(message):
    print("invalid signature: " + message)
    sys.exit(1)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: macho_signature.py FILE")
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    if len(data) < 32 or struct.unpack_from("<I", data, 0)[0] != 0xFEEDFACF:
        fail("not a 64-bit Mach-O file")
    ncmds, sizeofcmds = struct.unpack_from("<II", data, 16)
    at = 32
    signature = None
    for _ in range(ncmds):
        if at + 8 > 32 + sizeofcmds or at + 8 > len(data):
            fail("load commands run past their end")
        cmd, size = struct.unpack_from("<II", data, at)
        if size < 8:
            fail("a load command is malformed")
        if cmd == LC_CODE_SIGNATURE:
            signature = struct.unpack_from("<II", data, at + 8)
        at += size
    if signature is None:
        fail("no LC_CODE_SIGNATURE")
    offset, size = signature
    if offset + size > len(data) or size < 12:
        fail("the signature lies outside the file")
    # The blobs are big-endian.
    magic, length, count = struct.unpack_from(">III", data, offset)
    if magic != SUPERBLOB or length > size or 12 + 8 * count > length:
        fail("no superblob at the signature's offset")
    directory = None
    for i in range(count):
        slot, blob = struct.unpack_from(">II", data, offset + 12 + 8 * i)
        if slot == CSSLOT_CODEDIRECTORY:
            directory = offset + blob
    if directory is None or directory + 44 > offset + length:
        fail("no CodeDirectory")
    (magic, length, version, flags, hash_offset, ident_offset, special_slots, code_slots,
     code_limit, hash_size, hash_type, _platform, page_shift) = struct.unpack_from(
        ">IIIIIIIIIBBBB", data, directory)
    if magic != CODEDIRECTORY:
        fail("the CodeDirectory's magic is %#x" % magic)
    end = data.index(b"\0", directory + ident_offset)
    identifier = data[directory + ident_offset:end].decode("ascii", "replace")
    if hash_type != HASH_SHA256 or hash_size != 32:
        fail("hash type %d of %d bytes, not SHA-256" % (hash_type, hash_size))
    if not flags & FLAG_ADHOC:
        fail("not an ad-hoc signature (flags %#x)" % flags)
    if code_limit != offset:
        fail("it covers %d bytes, the file %d up to its signature" % (code_limit, offset))
    page = 1 << page_shift
    if code_slots != (code_limit + page - 1) // page:
        fail("%d page hashes for %d bytes in pages of %d" % (code_slots, code_limit, page))
    if directory + hash_offset + code_slots * hash_size > offset + size:
        fail("its hashes run past the signature")
    wrong = []
    for i in range(code_slots):
        stored = data[directory + hash_offset + i * hash_size:][:hash_size]
        actual = hashlib.sha256(data[i * page:min((i + 1) * page, code_limit)]).digest()
        if stored != actual:
            wrong.append(i)
    if wrong:
        fail("the hash of page %s (of %d) does not match" % (
            ", ".join(str(i) for i in wrong), code_slots))
    print("valid ad-hoc signature of %s (CodeDirectory version %#x): %d pages of %d bytes, "
          "every SHA-256 matches" % (identifier, version, code_slots, page))


if __name__ == "__main__":
    main()
