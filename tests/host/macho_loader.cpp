// SPDX-License-Identifier: BSD-3-Clause
/*
 * A loader for 64-bit macOS bundles, enough to run a deliverable's code here: the bundles of
 * this host's own processor, x86-64 or arm64, importing only the host's functions. Their
 * calling convention is that of 64-bit Linux on the same processor, but for one difference
 * that a host call meets: on arm64, macOS passes the unnamed arguments of a variadic call on
 * the stack, where Linux passes them in registers, so mexPrintf binds to an entry of its own
 * that reads them there (applePrintf).
 *
 * It reads the file's load commands, maps every segment at one base, applies the rebase
 * opcodes, binds every pointer of the bind and lazy-bind opcodes at once (so no stub ever
 * asks for a binding), applies each segment's protection and finds _mexFunction in the export
 * trie. Imports resolve by their library ordinal: libmx.dylib to our libmx, libmex.dylib to
 * our libmex, and libSystem's dyld_stub_binder to a function that ends the run, since every
 * lazy pointer is bound before any code runs. Anything else fails the load, naming what.
 *
 * Every offset, size, count and address read from the file is checked against the file or
 * the mapped image before it is used.
 *
 * This file is the entry, which takes those steps in order: the reader (macho_file.cpp)
 * reads, checks and maps the file, protects its segments and walks its export trie; the
 * fixups (macho_fixups.cpp) rebase and bind; macho_printf.cpp holds the arm64 mexPrintf
 * entry. What they share is declared in macho_loader_internal.h.
 */
#include "macho_loader.h"
#include "macho_loader_internal.h"

#include <dlfcn.h>
#include <sys/mman.h>

#include <cstdint>
#include <string>

using namespace macho;

void* loadMachOSymbol(const std::string& path, const char* symbol, std::string* error)
{
    Image image;
    MachHeader64 header;
    if (!readFile(path, &image.file, error) || !checkHeader(image, &header, error) ||
        !readCommands(image, header, error)) {
        return nullptr;
    }
    uint64_t entry = 0;
    if (!findExport(image, symbol, &entry, error)) {
        return nullptr;
    }
    // Export addresses count from the Mach-O header, which lies at the start of the
    // segment that maps the file's first byte.
    const Segment* headerSegment = nullptr;
    for (const Segment& s : image.segments) {
        if (s.fileOffset == 0 && s.fileSize > 0) {
            headerSegment = &s;
        }
    }
    const Segment* code = nullptr;
    for (const Segment& s : image.segments) {
        if (headerSegment && entry <= UINT64_MAX - headerSegment->vmAddress &&
            headerSegment->vmAddress + entry >= s.vmAddress &&
            headerSegment->vmAddress + entry < s.vmAddress + s.vmSize) {
            code = &s;
        }
    }
    if (!code || (code->protection & kProtExecute) == 0) {
        *error = std::string("exports ") + symbol + " outside its code";
        return nullptr;
    }

    Host host;
    host.mx = dlopen("libmx.so", RTLD_NOW | RTLD_LOCAL);
    host.mex = dlopen("libmex.so", RTLD_NOW | RTLD_LOCAL);
    if (!host.mx || !host.mex) {
        *error = std::string("cannot load our libmx.so and libmex.so: ") + dlerror();
        return nullptr;
    }
    if (!mapSegments(image, error)) {
        return nullptr;
    }
    const bool loaded =
        rebase(image, error) &&
        bind(image, host, image.info.bindOffset, image.info.bindSize, false, error) &&
        bind(image, host, image.info.lazyBindOffset, image.info.lazyBindSize, true, error) &&
        allLazyPointersBound(image, error) && protect(image, error);
    if (!loaded) {
        munmap(image.base, image.high - image.low);
        return nullptr;
    }
    mxhostEndCallsByJump(1);
    return image.base + (headerSegment->vmAddress - image.low) + entry;
}

MexFunction loadMachOBundle(const std::string& path, std::string* error)
{
    return reinterpret_cast<MexFunction>(loadMachOSymbol(path, "_mexFunction", error));
}
