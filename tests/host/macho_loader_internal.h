// SPDX-License-Identifier: BSD-3-Clause
// What the pieces of the Mach-O loader share: the file's header and dyld information as they
// lie in the file, the image as read and mapped, the streams of opcodes in it, and the calls
// of the reader (macho_file.cpp), the fixups (macho_fixups.cpp) and the arm64 mexPrintf entry
// (macho_printf.cpp) that the entry (macho_loader.cpp) makes. Not for use outside them.
#ifndef TESTHOST_MACHO_LOADER_INTERNAL_H
#define TESTHOST_MACHO_LOADER_INTERNAL_H

#include "macho_loader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace macho {

// The file format's own structures, as they lie in the file (little-endian on both processors).
struct MachHeader64 {
    uint32_t magic;
    int32_t cpuType;
    int32_t cpuSubtype;
    uint32_t fileType;
    uint32_t commandCount;
    uint32_t commandBytes;
    uint32_t flags;
    uint32_t reserved;
};

struct DyldInfoCommand {
    uint32_t cmd;
    uint32_t size;
    uint32_t rebaseOffset;
    uint32_t rebaseSize;
    uint32_t bindOffset;
    uint32_t bindSize;
    uint32_t weakBindOffset;
    uint32_t weakBindSize;
    uint32_t lazyBindOffset;
    uint32_t lazyBindSize;
    uint32_t exportOffset;
    uint32_t exportSize;
};

static_assert(sizeof(MachHeader64) == 32, "mach header layout");
static_assert(sizeof(DyldInfoCommand) == 48, "dyld info layout");

const int kProtRead = 1;
const int kProtWrite = 2;
const int kProtExecute = 4;

const uint64_t kPage = 4096;

struct Segment {
    std::string name;
    uint64_t vmAddress;
    uint64_t vmSize;
    uint64_t fileOffset;
    uint64_t fileSize;
    int protection;
};

struct LazyPointers {
    uint64_t address;
    uint64_t size;
};

// The file as read, and what the load commands say.
struct Image {
    std::vector<uint8_t> file;
    std::vector<Segment> segments;
    std::vector<std::string> libraries; // by ordinal - 1
    std::vector<LazyPointers> lazyPointers;
    DyldInfoCommand info{};
    bool haveInfo = false;
    uint64_t low = 0; // lowest and highest address of the segments
    uint64_t high = 0;
    uint8_t* base = nullptr; // where `low` is mapped
    std::vector<bool> bound; // one per pointer slot of the image: set by a bind
};

// Our libraries, and what a bound import resolves to.
struct Host {
    void* mx = nullptr;
    void* mex = nullptr;
};

// A stream of opcodes in the file: a range that every read stays inside.
struct Stream {
    const uint8_t* at;
    const uint8_t* end;
    bool bad = false;
};

// The reader (macho_file.cpp): the file, its header and load commands, its segments mapped
// and protected, and its export trie.
bool readFile(const std::string& path, std::vector<uint8_t>* out, std::string* error);
bool checkHeader(const Image& image, MachHeader64* header, std::string* error);
bool readCommands(Image& image, const MachHeader64& header, std::string* error);
bool mapSegments(Image& image, std::string* error);
bool protect(const Image& image, std::string* error);
bool findExport(const Image& image, const char* wanted, uint64_t* address, std::string* error);

// The streams of opcodes that the reader and the fixups read (macho_file.cpp).
uint8_t byteOf(Stream& s);
uint64_t uleb(Stream& s);
int64_t sleb(Stream& s);
const char* cstring(Stream& s);
bool streamOf(const Image& image, uint32_t offset, uint32_t size, Stream* out);
std::string hexOf(uint64_t v);

// The fixups (macho_fixups.cpp): the rebase opcodes, then the bind and lazy-bind opcodes,
// every import resolved to our own libraries at once.
bool rebase(Image& image, std::string* error);
bool bind(Image& image, const Host& host, uint32_t offsetInFile, uint32_t size, bool lazy,
          std::string* error);
bool allLazyPointersBound(const Image& image, std::string* error);

} // namespace macho

#if defined(__aarch64__)
// mexPrintf as an arm64 macOS bundle calls it (macho_printf.cpp).
extern "C" __attribute__((visibility("hidden"))) int applePrintf(const char* format, ...);
#endif

#endif
