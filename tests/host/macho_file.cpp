// SPDX-License-Identifier: BSD-3-Clause
/*
 * The Mach-O loader's reader: the bundle's file read, its header and load commands checked,
 * its segments mapped at one base and later given their protection, and its export trie
 * walked. Every offset, size and count read from the file is checked against the file or the
 * mapped image before it is used.
 */
#include "macho_loader_internal.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace macho {

namespace {

// Takes a bundle from raw bytes to mapped memory, with the Image carrying the state from step to
// step. checkHeader has to pass before readCommands, which relies on its bounds and fills in the
// segments, lazy pointer ranges, libraries and dyld information. mapSegments then copies the
// segments into one writable block, and protect comes last, because it can take write access away.
// findExport walks the file's bytes rather than the mapping, so it needs only what readCommands
// found. A step that fails returns false with the reason in *error.
struct LoadCommand {
    uint32_t cmd;
    uint32_t size;
};

struct SegmentCommand64 {
    uint32_t cmd;
    uint32_t size;
    char name[16];
    uint64_t vmAddress;
    uint64_t vmSize;
    uint64_t fileOffset;
    uint64_t fileSize;
    int32_t maxProtection;
    int32_t initProtection;
    uint32_t sectionCount;
    uint32_t flags;
};

struct Section64 {
    char name[16];
    char segmentName[16];
    uint64_t address;
    uint64_t size;
    uint32_t offset;
    uint32_t align;
    uint32_t relocationOffset;
    uint32_t relocationCount;
    uint32_t flags;
    uint32_t reserved1;
    uint32_t reserved2;
    uint32_t reserved3;
};

struct DylibCommand {
    uint32_t cmd;
    uint32_t size;
    uint32_t nameOffset;
    uint32_t timestamp;
    uint32_t currentVersion;
    uint32_t compatibilityVersion;
};

struct LinkeditDataCommand {
    uint32_t cmd;
    uint32_t size;
    uint32_t dataOffset;
    uint32_t dataSize;
};

// These structs are filled by copying file bytes straight over them, so padding or a resized field
// would shift every later value. The sizes also serve as strides and minimum command sizes below.
static_assert(sizeof(SegmentCommand64) == 72, "segment command layout");
static_assert(sizeof(Section64) == 80, "section layout");
static_assert(sizeof(DylibCommand) == 24, "dylib command layout");

const uint32_t kMagic64 = 0xfeedfacf;
// The processor whose bundles this host runs: its own.
#if defined(__aarch64__)
const int32_t kCpuOwn = 0x0100000c;
#elif defined(__x86_64__)
// The i386 type, 7, with 0x01000000 added, the bit that marks a 64-bit processor. The arm64 value
// is 12 with the same bit.
const int32_t kCpuOwn = 0x01000007;
#else
#error "the Mach-O loader runs bundles of x86-64 or arm64 only"
#endif
const uint32_t kFileBundle = 8;

const uint32_t kCmdSegment = 0x1;
const uint32_t kCmdSegment64 = 0x19;
const uint32_t kCmdRoutines64 = 0x1a;
const uint32_t kCmdLoadDylib = 0xc;
const uint32_t kCmdLoadWeakDylib = 0x80000018;
const uint32_t kCmdReexportDylib = 0x8000001f;
const uint32_t kCmdLazyLoadDylib = 0x20;
const uint32_t kCmdLoadUpwardDylib = 0x80000023;
const uint32_t kCmdDyldInfo = 0x22;
const uint32_t kCmdDyldInfoOnly = 0x80000022;
const uint32_t kCmdDyldExportsTrie = 0x80000033;
const uint32_t kCmdDyldChainedFixups = 0x80000034;

// Section types (the low byte of a section's flags) this loader would have to act on.
const uint32_t kSectionLazyPointers = 0x7;
const uint32_t kSectionInitializers = 0x9;
const uint32_t kSectionTerminators = 0xa;
const uint32_t kSectionThreadLocalFirst = 0x11; // 0x11..0x15: thread-local storage
const uint32_t kSectionThreadLocalLast = 0x15;
const uint32_t kSectionInitOffsets = 0x16;

// Export trie: the kind of an entry, and the flags that make it anything but an address.
const uint64_t kExportKindMask = 0x3;
const uint64_t kExportReexport = 0x8;
const uint64_t kExportStubAndResolver = 0x10;

template <typename T>
bool readAt(const std::vector<uint8_t>& file, uint64_t offset, T* out)
{
    // Compares the bytes left rather than offset + sizeof(T), which could wrap. In a 100-byte file
    // an 8-byte LoadCommand fits at offset 92 but not at 93. The copy is by memcpy because the
    // offset need not be aligned for T.
    if (offset > file.size() || file.size() - offset < sizeof(T)) {
        return false;
    }
    std::memcpy(out, file.data() + offset, sizeof(T));
    return true;
}

std::string fileTypeName(uint32_t type)
{
    switch (type) {
    case 1: return "object file";
    case 2: return "executable";
    case 6: return "dylib";
    case 7: return "dynamic linker";
    default: return "file";
    }
}

std::string cpuName(int32_t cpu)
{
    switch (cpu) {
    case 7: return "i386";
    case 0x01000007: return "x86-64";
    case 12: return "arm";
    case 0x0100000c: return "arm64";
    case 0x0200000c: return "arm64_32";
    case 18: return "ppc";
    case 0x01000012: return "ppc64";
    default: return "CPU type " + hexOf(static_cast<uint32_t>(cpu));
    }
}

// Checks one segment command and the section headers that directly follow it, then records the
// segment. A lazy pointer range may already be recorded when a later section is refused, so an
// Image is not to be used after a failure.
bool readSegment(Image& image, uint64_t at, const SegmentCommand64& seg, std::string* error)
{
    Segment s;
    // A name that fills all 16 bytes has no terminating zero, hence strnlen.
    s.name.assign(seg.name, strnlen(seg.name, sizeof seg.name));
    s.vmAddress = seg.vmAddress;
    s.vmSize = seg.vmSize;
    s.fileOffset = seg.fileOffset;
    s.fileSize = seg.fileSize;
    s.protection = seg.initProtection;
    // File bytes may not exceed the memory size, or mapSegments would copy past the segment's end.
    // The start must be a page multiple because protect works on whole pages. seg.size is compared
    // with the struct before the subtraction, which would otherwise wrap. The division then bounds
    // the section count: a command of 232 bytes leaves 160 after the struct, room for two headers
    // of 80.
    if (s.fileSize > s.vmSize || s.fileOffset > image.file.size() ||
        image.file.size() - s.fileOffset < s.fileSize || s.vmAddress % kPage != 0 ||
        s.vmAddress + s.vmSize < s.vmAddress || seg.size < sizeof seg ||
        (seg.size - sizeof seg) / sizeof(Section64) < seg.sectionCount) {
        *error = "segment " + s.name + " is malformed";
        return false;
    }
    for (uint32_t i = 0; i < seg.sectionCount; ++i) {
        Section64 section;
        // The result needs no test: the section count was checked against the command's size, and
        // readCommands has checked that the command lies within the file.
        readAt(image.file, at + sizeof seg + i * sizeof(Section64), &section);
        const uint32_t type = section.flags & 0xff;
        const std::string name(section.name, strnlen(section.name, sizeof section.name));
        // An empty section has nothing to run, set up or bind, so even a type refused below is let
        // through.
        if (section.size == 0) {
            continue;
        }
        if (type == kSectionInitializers || type == kSectionTerminators ||
            type == kSectionInitOffsets) {
            *error = "section " + name +
                     " holds initializers or terminators, which this "
                     "loader does not run";
            return false;
        }
        if (type >= kSectionThreadLocalFirst && type <= kSectionThreadLocalLast) {
            *error = "section " + name +
                     " holds thread-local storage, which this loader "
                     "does not set up";
            return false;
        }
        if (type == kSectionLazyPointers) {
            // The range must be whole 8-byte pointers inside this segment. It is recorded by its
            // address in the image, not by its file offset.
            if (section.address < s.vmAddress || section.size % 8 != 0 ||
                section.address + section.size > s.vmAddress + s.vmSize ||
                section.address + section.size < section.address) {
                *error = "section " + name + " lies outside its segment";
                return false;
            }
            image.lazyPointers.push_back({section.address, section.size});
        }
    }
    // A segment without memory has no file bytes either, by the check above, so dropping it loses
    // nothing and the segments kept all have a size.
    if (s.vmSize != 0) {
        image.segments.push_back(s);
    }
    return true;
}

} // namespace

// Past the end it returns 0 and sets bad, which no reader here clears. A caller can therefore read
// several values in a row and test bad once afterwards.
uint8_t byteOf(Stream& s)
{
    if (s.at >= s.end) {
        s.bad = true;
        return 0;
    }
    return *s.at++;
}

// Unsigned LEB128: seven bits a byte, lowest group first, with the high bit set while more follow.
// The bytes 0x90 0x03 give 16 + (3 << 7) = 400. An eleventh byte would need a shift of 70, so it
// marks the stream bad.
uint64_t uleb(Stream& s)
{
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t b = byteOf(s);
        if (s.bad || shift > 63) {
            s.bad = true;
            return 0;
        }
        value |= static_cast<uint64_t>(b & 0x7f) << shift;
        if ((b & 0x80) == 0) {
            return value;
        }
    }
}

int64_t sleb(Stream& s)
{
    uint64_t value = 0;
    int shift = 0;
    uint8_t b;
    do {
        b = byteOf(s);
        if (s.bad || shift > 63) {
            s.bad = true;
            return 0;
        }
        value |= static_cast<uint64_t>(b & 0x7f) << shift;
        shift += 7;
    } while (b & 0x80);
    // Bit 0x40 of the last byte is the sign, copied into all higher bits. The single byte 0x78
    // gives 120, and filling from bit 7 up makes it -8. After ten bytes the shift is 70, which is
    // not defined for 64 bits and leaves nothing to fill.
    if (shift < 64 && (b & 0x40)) {
        value |= ~uint64_t(0) << shift;
    }
    return static_cast<int64_t>(value);
}

// A zero-terminated string inside the stream.
const char* cstring(Stream& s)
{
    const uint8_t* start = s.at;
    while (s.at < s.end && *s.at != 0) {
        ++s.at;
    }
    // Without a terminating zero before the end the text cannot be used as a C string, so the
    // stream goes bad. A good result points into the stream's own bytes and lasts only as long as
    // they do.
    if (s.at >= s.end) {
        s.bad = true;
        return "";
    }
    ++s.at;
    return reinterpret_cast<const char*>(start);
}

// The stream points into image.file, so it is valid only while that vector keeps its storage. A
// size of 0 succeeds and gives an empty stream.
bool streamOf(const Image& image, uint32_t offset, uint32_t size, Stream* out)
{
    if (offset > image.file.size() || image.file.size() - offset < size) {
        return false;
    }
    out->at = image.file.data() + offset;
    out->end = out->at + size;
    return true;
}

std::string hexOf(uint64_t v)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(v));
    return text;
}

// Appends to *out without clearing it. Offsets are later counted from the file's first byte, so
// the vector has to be empty on entry.
bool readFile(const std::string& path, std::vector<uint8_t>* out, std::string* error)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot open the file";
        return false;
    }
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        out->insert(out->end(), chunk, chunk + n);
    }
    // fread returns 0 at the end of the file and on an error alike. Only ferror tells them apart,
    // and it must be asked before the file is closed.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        *error = "cannot read the file";
        return false;
    }
    return true;
}

bool checkHeader(const Image& image, MachHeader64* header, std::string* error)
{
    uint32_t magic = 0;
    // The magic number is read by itself first, so a file of another kind is named as such even
    // when it is shorter than a full header. In a file under four bytes magic stays 0 and gets the
    // general message.
    if (!readAt(image.file, 0, &magic) || magic != kMagic64) {
        if (magic == 0xfeedface) {
            *error = "a 32-bit Mach-O file, not a 64-bit one";
        } else if (magic == 0xbebafeca || magic == 0xcafebabe) {
            *error = "a universal (fat) Mach-O file, not a single 64-bit one";
        } else {
            *error = "not a Mach-O file (no 64-bit Mach-O magic number)";
        }
        return false;
    }
    if (!readAt(image.file, 0, header)) {
        *error = "not a Mach-O file (shorter than a Mach-O header)";
        return false;
    }
    if (header->cpuType != kCpuOwn) {
        *error = "a Mach-O file for " + cpuName(header->cpuType) + ", not " + cpuName(kCpuOwn);
        return false;
    }
    if (header->fileType != kFileBundle) {
        *error = "a Mach-O " + fileTypeName(header->fileType) + " (file type " +
                 std::to_string(header->fileType) + "), not a bundle";
        return false;
    }
    // The subtraction cannot wrap, since the whole header has just been read from the file.
    if (image.file.size() - sizeof(MachHeader64) < header->commandBytes) {
        *error = "load commands run past the end of the file";
        return false;
    }
    return true;
}

bool readCommands(Image& image, const MachHeader64& header, std::string* error)
{
    uint64_t at = sizeof(MachHeader64);
    const uint64_t end = at + header.commandBytes;
    uint32_t trieOffset = 0;
    uint32_t trieSize = 0;
    bool haveTrie = false;
    for (uint32_t i = 0; i < header.commandCount; ++i) {
        LoadCommand lc;
        // A size of at least 8 makes every pass move forward, and one no larger than end - at
        // keeps at from passing end, so that subtraction never wraps.
        if (end - at < sizeof lc || !readAt(image.file, at, &lc) || lc.size < sizeof lc ||
            lc.size % 8 != 0 || lc.size > end - at) {
            *error = "load command " + std::to_string(i) + " is malformed";
            return false;
        }
        switch (lc.cmd) {
        case kCmdSegment64: {
            SegmentCommand64 seg;
            if (lc.size < sizeof seg || !readAt(image.file, at, &seg)) {
                *error = "a segment command is malformed";
                return false;
            }
            seg.size = lc.size;
            if (!readSegment(image, at, seg, error)) {
                return false;
            }
            break;
        }
        case kCmdSegment: *error = "holds a 32-bit segment"; return false;
        case kCmdDyldInfo:
        case kCmdDyldInfoOnly:
            if (lc.size < sizeof image.info || !readAt(image.file, at, &image.info)) {
                *error = "its dyld information command is malformed";
                return false;
            }
            image.haveInfo = true;
            break;
        case kCmdDyldExportsTrie: {
            LinkeditDataCommand data;
            if (lc.size < sizeof data || !readAt(image.file, at, &data)) {
                *error = "its export trie command is malformed";
                return false;
            }
            trieOffset = data.dataOffset;
            trieSize = data.dataSize;
            haveTrie = true;
            break;
        }
        case kCmdDyldChainedFixups:
            *error = "uses chained fixups, which this loader does not apply";
            return false;
        case kCmdRoutines64:
            *error = "has an initialization routine, which this loader does not run";
            return false;
        case kCmdLoadDylib:
        case kCmdLoadWeakDylib:
        case kCmdReexportDylib:
        case kCmdLazyLoadDylib:
        case kCmdLoadUpwardDylib: {
            DylibCommand dylib;
            // The name's offset counts from the start of the command, so it must lie past the
            // fixed fields and before the command's end.
            if (lc.size < sizeof dylib || !readAt(image.file, at, &dylib) ||
                dylib.nameOffset < sizeof dylib || dylib.nameOffset >= lc.size) {
                *error = "a library command is malformed";
                return false;
            }
            const char* name = reinterpret_cast<const char*>(image.file.data() + at) +
                               dylib.nameOffset;
            // The command's end bounds a name that lacks its zero. All five kinds of library
            // command add to the list in file order, because Mach-O bindings refer to a library by
            // its position, counted from 1.
            image.libraries.emplace_back(name, strnlen(name, lc.size - dylib.nameOffset));
            break;
        }
        default: break;
        }
        at += lc.size;
    }
    if (!image.haveInfo) {
        *error = "has no dyld information (LC_DYLD_INFO_ONLY)";
        return false;
    }
    // Applied after the loop because a dyld information command that comes later would overwrite
    // image.info. A separate export trie thus wins whatever the order of the commands.
    if (haveTrie) {
        image.info.exportOffset = trieOffset;
        image.info.exportSize = trieSize;
    }
    if (image.info.weakBindSize != 0) {
        *error = "has weak bindings, which this loader does not apply";
        return false;
    }
    if (image.segments.empty()) {
        *error = "has no segments";
        return false;
    }
    image.low = UINT64_MAX;
    for (const Segment& s : image.segments) {
        image.low = s.vmAddress < image.low ? s.vmAddress : image.low;
        // The size is rounded up to whole pages: with pages of 0x1000 bytes, 0x1801 becomes
        // 0x2000.
        const uint64_t top = s.vmAddress + (s.vmSize + kPage - 1) / kPage * kPage;
        image.high = top > image.high ? top : image.high;
    }
    for (size_t a = 0; a < image.segments.size(); ++a) {
        for (size_t b = a + 1; b < image.segments.size(); ++b) {
            const Segment& x = image.segments[a];
            const Segment& y = image.segments[b];
            // Ranges are half open, so segments that only touch pass: 0x0 to 0x1000 and 0x1000 to
            // 0x2000 do not overlap. Starts are page multiples, so ranges apart here do not share
            // a page either.
            if (x.vmAddress < y.vmAddress + y.vmSize && y.vmAddress < x.vmAddress + x.vmSize) {
                *error = "segments " + x.name + " and " + y.name + " overlap";
                return false;
            }
        }
    }
    // mapSegments reserves everything from the lowest to the highest address in one piece, gaps
    // included, so two small segments far apart would ask for a huge block.
    if (image.high - image.low > (uint64_t(1) << 32)) {
        *error = "its segments span more than 4 GiB";
        return false;
    }
    return true;
}

bool mapSegments(Image& image, std::string* error)
{
    const size_t span = image.high - image.low;
    // One block keeps the segments at the distances their code was linked for. Anonymous memory
    // starts as zeros, which is what the part of a segment beyond its file bytes must hold. It is
    // writable for now, and protect sets the final access.
    void* base = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
        *error = "cannot reserve " + std::to_string(span) + " bytes for its segments";
        return false;
    }
    image.base = static_cast<uint8_t*>(base);
    for (const Segment& s : image.segments) {
        std::memcpy(image.base + (s.vmAddress - image.low), image.file.data() + s.fileOffset,
                    s.fileSize);
    }
    image.bound.assign(span / 8, false);
    return true;
}

bool protect(const Image& image, std::string* error)
{
    for (const Segment& s : image.segments) {
        int prot = PROT_NONE;
        // The file's protection bits are translated one by one, so nothing depends on the system
        // numbering its own the same way.
        prot |= (s.protection & kProtRead) ? PROT_READ : 0;
        prot |= (s.protection & kProtWrite) ? PROT_WRITE : 0;
        prot |= (s.protection & kProtExecute) ? PROT_EXEC : 0;
        const size_t bytes = (s.vmSize + kPage - 1) / kPage * kPage;
        char* const start = reinterpret_cast<char*>(image.base + (s.vmAddress - image.low));
        // ARM fetches instructions through a cache of its own, which the copy of the code did
        // not pass through.
        if (s.protection & kProtExecute) {
            __builtin___clear_cache(start, start + bytes);
        }
        if (mprotect(start, bytes, prot) != 0) {
            *error = "cannot set the protection of segment " + s.name;
            return false;
        }
    }
    return true;
}

// Walks the export trie from its root to `wanted`; its address, relative to the Mach-O
// header, or false.
bool findExport(const Image& image, const char* wanted, uint64_t* address, std::string* error)
{
    Stream trie;
    // streamOf accepts a size of 0, so an absent trie has to be caught separately.
    if (!streamOf(image, image.info.exportOffset, image.info.exportSize, &trie) ||
        image.info.exportSize == 0) {
        *error = "has no export trie";
        return false;
    }
    const uint8_t* const start = trie.at;
    const size_t length = std::strlen(wanted);
    size_t matched = 0;
    uint64_t node = 0;
    // Each step matches at least one more character of the name, so a sound trie takes
    // no more steps than the name is long.
    for (size_t step = 0; step <= length; ++step) {
        // Child offsets count from the start of the trie, not from the parent node, and come from
        // the file, so each is checked before it becomes a pointer.
        if (node >= image.info.exportSize) {
            break;
        }
        Stream s{start + node, trie.end};
        const uint64_t terminalSize = uleb(s);
        // A node starts with the size of its export data, 0 if no name ends there. The size must
        // fit in what is left, because the walk skips that many bytes to reach the children.
        if (s.bad || terminalSize > static_cast<uint64_t>(s.end - s.at)) {
            break;
        }
        if (matched == length) {
            // The name was matched in full but is only the beginning of longer exported names.
            if (terminalSize == 0) {
                break;
            }
            const uint64_t flags = uleb(s);
            // A re-export or a resolver stores other data in this place, and a nonzero kind is not
            // an ordinary address, so the next number could not be used as one.
            if ((flags & (kExportReexport | kExportStubAndResolver)) != 0 ||
                (flags & kExportKindMask) != 0) {
                *error = std::string("exports ") + wanted + " as anything but a plain address";
                return false;
            }
            *address = uleb(s);
            if (s.bad) {
                break;
            }
            return true;
        }
        s.at += terminalSize;
        const uint8_t children = byteOf(s);
        bool descended = false;
        for (uint8_t c = 0; c < children && !s.bad; ++c) {
            const char* edge = cstring(s);
            const uint64_t child = uleb(s);
            const size_t edgeLength = std::strlen(edge);
            // An edge must match whole. For "_mexFunction" an edge "_mex" brings matched to 4 and
            // then "Function" to 12, the full length. strncmp stops at the zero of wanted, so an
            // edge longer than the rest fails and matched never passes length. An empty edge is
            // refused because it would make no progress.
            if (!s.bad && edgeLength > 0 && std::strncmp(wanted + matched, edge, edgeLength) == 0) {
                matched += edgeLength;
                node = child;
                descended = true;
                break;
            }
        }
        if (!descended || s.bad) {
            break;
        }
    }
    *error = std::string("exports no ") + wanted;
    return false;
}

} // namespace macho
