// SPDX-License-Identifier: BSD-3-Clause
/*
 * A loader for 64-bit macOS bundles, enough to run a deliverable's code here: the bundles of
 * this host's own processor, x86-64 or arm64, importing only the host's functions. Their
 * calling convention is that of 64-bit Linux on the same processor, but for one difference
 * that a host call meets: on arm64, macOS passes the unnamed arguments of a variadic call on
 * the stack, where Linux passes them in registers, so mexPrintf binds to an entry of its own
 * that reads them there (applePrintf below).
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
 */
#include "macho_loader.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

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

static_assert(sizeof(MachHeader64) == 32, "mach header layout");
static_assert(sizeof(SegmentCommand64) == 72, "segment command layout");
static_assert(sizeof(Section64) == 80, "section layout");
static_assert(sizeof(DyldInfoCommand) == 48, "dyld info layout");
static_assert(sizeof(DylibCommand) == 24, "dylib command layout");

const uint32_t kMagic64 = 0xfeedfacf;
// The processor whose bundles this host runs: its own.
#if defined(__aarch64__)
const int32_t kCpuOwn = 0x0100000c;
#elif defined(__x86_64__)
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
const uint32_t kSectionThreadLocalFirst = 0x11;  // 0x11..0x15: thread-local storage
const uint32_t kSectionThreadLocalLast = 0x15;
const uint32_t kSectionInitOffsets = 0x16;

const int kProtRead = 1;
const int kProtWrite = 2;
const int kProtExecute = 4;

const uint64_t kPage = 4096;

// Rebase and bind opcodes: the high nibble is the opcode, the low one its immediate.
enum : uint8_t {
    kRebaseDone = 0x00,
    kRebaseSetTypeImm = 0x10,
    kRebaseSetSegmentAndOffsetUleb = 0x20,
    kRebaseAddAddrUleb = 0x30,
    kRebaseAddAddrImmScaled = 0x40,
    kRebaseDoImmTimes = 0x50,
    kRebaseDoUlebTimes = 0x60,
    kRebaseDoAddAddrUleb = 0x70,
    kRebaseDoUlebTimesSkippingUleb = 0x80,
};
enum : uint8_t {
    kBindDone = 0x00,
    kBindSetDylibOrdinalImm = 0x10,
    kBindSetDylibOrdinalUleb = 0x20,
    kBindSetDylibSpecialImm = 0x30,
    kBindSetSymbolTrailingFlagsImm = 0x40,
    kBindSetTypeImm = 0x50,
    kBindSetAddendSleb = 0x60,
    kBindSetSegmentAndOffsetUleb = 0x70,
    kBindAddAddrUleb = 0x80,
    kBindDo = 0x90,
    kBindDoAddAddrUleb = 0xa0,
    kBindDoAddAddrImmScaled = 0xb0,
    kBindDoUlebTimesSkippingUleb = 0xc0,
    kBindThreaded = 0xd0,
};
const uint8_t kPointerType = 1;  // rebase and bind type: a 64-bit pointer

// Export trie: the kind of an entry, and the flags that make it anything but an address.
const uint64_t kExportKindMask = 0x3;
const uint64_t kExportReexport = 0x8;
const uint64_t kExportStubAndResolver = 0x10;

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
    std::vector<std::string> libraries;  // by ordinal - 1
    std::vector<LazyPointers> lazyPointers;
    DyldInfoCommand info{};
    bool haveInfo = false;
    uint64_t low = 0;        // lowest and highest address of the segments
    uint64_t high = 0;
    uint8_t* base = nullptr; // where `low` is mapped
    std::vector<bool> bound; // one per pointer slot of the image: set by a bind
};

// Our libraries, and what a bound import resolves to.
struct Host {
    void* mx = nullptr;
    void* mex = nullptr;
};

// Every pointer is bound at load, so no stub ever reaches here; if one did, the bundle's
// code asked dyld for a binding it does not have.
extern "C" void stubBinderCalled()
{
    std::fputs("host: dyld_stub_binder called: a lazy pointer of the macOS bundle was not bound "
               "at load\n",
               stderr);
    std::abort();
}

#if defined(__aarch64__)
} // namespace

// mexPrintf as an arm64 macOS bundle calls it: the format in x0, and every unnamed argument
// on the stack, each in an 8-byte slot from the stack pointer up (promoted: an int in the
// low half of its slot, a float as a double; long double is double there). The entry hands
// the address of the first slot to applePrintfSlots.
extern "C" __attribute__((visibility("hidden"))) int applePrintfSlots(const char* format,
                                                                      const uint64_t* slots);
extern "C" __attribute__((visibility("hidden"))) int applePrintf(const char* format, ...);
__asm__(".text\n"
        ".globl applePrintf\n"
        ".hidden applePrintf\n"
        ".p2align 2\n"
        ".type applePrintf, %function\n"
        "applePrintf:\n"
        "    mov x1, sp\n"
        "    b applePrintfSlots\n"
        ".size applePrintf, . - applePrintf\n");

namespace {

// One conversion of a format (a single one, as written there) formatted with its arguments.
template <typename... Args>
void appendPrinted(std::string& out, const std::string& conversion, Args... args)
{
    const int n = std::snprintf(nullptr, 0, conversion.c_str(), args...);
    if (n < 0) {
        return;
    }
    std::vector<char> text(static_cast<size_t>(n) + 1);
    std::snprintf(text.data(), text.size(), conversion.c_str(), args...);
    out.append(text.data(), static_cast<size_t>(n));
}

// The same with the width and the precision that a * takes from the arguments, where it does.
struct Stars {
    bool hasWidth = false;
    bool hasPrecision = false;
    int width = 0;
    int precision = 0;
};

template <typename T>
void appendFormatted(std::string& out, const std::string& conversion, const Stars& stars,
                     T value)
{
    if (stars.hasWidth && stars.hasPrecision) {
        appendPrinted(out, conversion, stars.width, stars.precision, value);
    } else if (stars.hasWidth) {
        appendPrinted(out, conversion, stars.width, value);
    } else if (stars.hasPrecision) {
        appendPrinted(out, conversion, stars.precision, value);
    } else {
        appendPrinted(out, conversion, value);
    }
}

// The text of format with its arguments taken from the slots, one conversion at a time: each
// conversion (its flags, width, precision and length as written; a * width or precision
// takes a slot of its own) is given to snprintf with its value as the type it names. %n
// writes nothing here, and stands for nothing in the text.
std::string appleFormatted(const char* format, const uint64_t* slots)
{
    std::string out;
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        std::string conversion = "%";
        while (*p && std::strchr("-+ #0'", *p)) {
            conversion += *p++;
        }
        Stars stars;
        if (*p == '*') {
            stars.hasWidth = true;
            stars.width = static_cast<int>(static_cast<uint32_t>(*slots++));
            conversion += *p++;
        } else {
            while (*p >= '0' && *p <= '9') {
                conversion += *p++;
            }
        }
        if (*p == '.') {
            conversion += *p++;
            if (*p == '*') {
                stars.hasPrecision = true;
                stars.precision = static_cast<int>(static_cast<uint32_t>(*slots++));
                conversion += *p++;
            } else {
                while (*p >= '0' && *p <= '9') {
                    conversion += *p++;
                }
            }
        }
        // Length: hh and h stay (snprintf narrows the int itself); l, ll, j, z and t are all
        // 64 bits wide there and here; L is double's width there.
        bool wide = false;
        std::string length;
        while (*p && std::strchr("hljztL", *p)) {
            wide = wide || (*p != 'h' && *p != 'L');
            length += *p == 'L' ? std::string() : std::string(1, *p);
            ++p;
        }
        const char kind = *p;
        if (kind == 0) {
            out.append(start);
            break;
        }
        ++p;
        if (std::strchr("diouxXc", kind)) {
            const uint64_t slot = *slots++;
            if (kind == 'c') {
                appendFormatted(out, conversion + "c", stars,
                                static_cast<int>(static_cast<uint32_t>(slot)));
            } else if (wide) {
                appendFormatted(out, conversion + "ll" + kind, stars,
                                static_cast<long long>(slot));
            } else {
                appendFormatted(out, conversion + length + kind, stars,
                                static_cast<int>(static_cast<uint32_t>(slot)));
            }
        } else if (std::strchr("fFeEgGaA", kind)) {
            double value;
            std::memcpy(&value, slots++, sizeof value);
            appendFormatted(out, conversion + kind, stars, value);
        } else if (kind == 's' || kind == 'p') {
            const void* pointer = reinterpret_cast<const void*>(*slots++);
            if (kind == 's') {
                appendFormatted(out, conversion + "s", stars,
                                static_cast<const char*>(pointer));
            } else {
                appendFormatted(out, conversion + "p", stars, pointer);
            }
        } else if (kind == 'n') {
            ++slots;
        } else {
            out.append(start, static_cast<size_t>(p - start));
        }
    }
    return out;
}

} // namespace

extern "C" int applePrintfSlots(const char* format, const uint64_t* slots)
{
    const std::string text = appleFormatted(format, slots);
    mxhostPrint(text.c_str());
    return static_cast<int>(text.size());
}

namespace {
#endif

template <typename T>
bool readAt(const std::vector<uint8_t>& file, uint64_t offset, T* out)
{
    if (offset > file.size() || file.size() - offset < sizeof(T)) {
        return false;
    }
    std::memcpy(out, file.data() + offset, sizeof(T));
    return true;
}

// A stream of opcodes in the file: a range that every read stays inside.
struct Stream {
    const uint8_t* at;
    const uint8_t* end;
    bool bad = false;
};

uint8_t byteOf(Stream& s)
{
    if (s.at >= s.end) {
        s.bad = true;
        return 0;
    }
    return *s.at++;
}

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
    if (s.at >= s.end) {
        s.bad = true;
        return "";
    }
    ++s.at;
    return reinterpret_cast<const char*>(start);
}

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
    if (image.file.size() - sizeof(MachHeader64) < header->commandBytes) {
        *error = "load commands run past the end of the file";
        return false;
    }
    return true;
}

bool readSegment(Image& image, uint64_t at, const SegmentCommand64& seg, std::string* error)
{
    Segment s;
    s.name.assign(seg.name, strnlen(seg.name, sizeof seg.name));
    s.vmAddress = seg.vmAddress;
    s.vmSize = seg.vmSize;
    s.fileOffset = seg.fileOffset;
    s.fileSize = seg.fileSize;
    s.protection = seg.initProtection;
    if (s.fileSize > s.vmSize || s.fileOffset > image.file.size() ||
        image.file.size() - s.fileOffset < s.fileSize || s.vmAddress % kPage != 0 ||
        s.vmAddress + s.vmSize < s.vmAddress || seg.size < sizeof seg ||
        (seg.size - sizeof seg) / sizeof(Section64) < seg.sectionCount) {
        *error = "segment " + s.name + " is malformed";
        return false;
    }
    for (uint32_t i = 0; i < seg.sectionCount; ++i) {
        Section64 section;
        readAt(image.file, at + sizeof seg + i * sizeof(Section64), &section);
        const uint32_t type = section.flags & 0xff;
        const std::string name(section.name, strnlen(section.name, sizeof section.name));
        if (section.size == 0) {
            continue;
        }
        if (type == kSectionInitializers || type == kSectionTerminators ||
            type == kSectionInitOffsets) {
            *error = "section " + name + " holds initializers or terminators, which this "
                     "loader does not run";
            return false;
        }
        if (type >= kSectionThreadLocalFirst && type <= kSectionThreadLocalLast) {
            *error = "section " + name + " holds thread-local storage, which this loader "
                     "does not set up";
            return false;
        }
        if (type == kSectionLazyPointers) {
            if (section.address < s.vmAddress || section.size % 8 != 0 ||
                section.address + section.size > s.vmAddress + s.vmSize ||
                section.address + section.size < section.address) {
                *error = "section " + name + " lies outside its segment";
                return false;
            }
            image.lazyPointers.push_back({section.address, section.size});
        }
    }
    if (s.vmSize != 0) {
        image.segments.push_back(s);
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
        case kCmdSegment:
            *error = "holds a 32-bit segment";
            return false;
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
            if (lc.size < sizeof dylib || !readAt(image.file, at, &dylib) ||
                dylib.nameOffset < sizeof dylib || dylib.nameOffset >= lc.size) {
                *error = "a library command is malformed";
                return false;
            }
            const char* name = reinterpret_cast<const char*>(image.file.data() + at) +
                               dylib.nameOffset;
            image.libraries.emplace_back(name, strnlen(name, lc.size - dylib.nameOffset));
            break;
        }
        default:
            break;
        }
        at += lc.size;
    }
    if (!image.haveInfo) {
        *error = "has no dyld information (LC_DYLD_INFO_ONLY)";
        return false;
    }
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
        const uint64_t top = s.vmAddress + (s.vmSize + kPage - 1) / kPage * kPage;
        image.high = top > image.high ? top : image.high;
    }
    for (size_t a = 0; a < image.segments.size(); ++a) {
        for (size_t b = a + 1; b < image.segments.size(); ++b) {
            const Segment& x = image.segments[a];
            const Segment& y = image.segments[b];
            if (x.vmAddress < y.vmAddress + y.vmSize && y.vmAddress < x.vmAddress + x.vmSize) {
                *error = "segments " + x.name + " and " + y.name + " overlap";
                return false;
            }
        }
    }
    if (image.high - image.low > (uint64_t(1) << 32)) {
        *error = "its segments span more than 4 GiB";
        return false;
    }
    return true;
}

bool mapSegments(Image& image, std::string* error)
{
    const size_t span = image.high - image.low;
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

// The mapped pointer slot at offset `offset` of segment `index`, or null when it lies outside.
uint8_t* slotAt(const Image& image, uint64_t index, uint64_t offset)
{
    if (index >= image.segments.size()) {
        return nullptr;
    }
    const Segment& s = image.segments[index];
    if (offset > s.vmSize || s.vmSize - offset < 8 || (s.protection & kProtWrite) == 0) {
        return nullptr;
    }
    return image.base + (s.vmAddress - image.low) + offset;
}

// The slot the next rebase or bind of a stream writes, or null where the stream is malformed
// there: the slot lies outside, is not of pointer type, or the stream has already written
// as many slots as the image holds (each slot is written at most once in a sound file, so
// more means the opcodes loop). budget counts down the writes left.
uint8_t* nextSlot(const Image& image, uint64_t segment, uint64_t offset, uint8_t type,
                  uint64_t& budget)
{
    uint8_t* slot = slotAt(image, segment, offset);
    if (!slot || type != kPointerType || budget == 0) {
        return nullptr;
    }
    --budget;
    return slot;
}

// Applies one rebase or bind (apply) count times, the offset moving on by skip bytes and a
// pointer after each; stops at the first that fails, or once the stream is found malformed.
template <typename Apply>
bool repeated(uint64_t count, uint64_t skip, const Stream& s, uint64_t& offset, Apply apply)
{
    bool ok = true;
    for (uint64_t i = 0; ok && i < count && !s.bad; ++i) {
        ok = apply();
        offset += skip + 8;
    }
    return ok;
}

bool rebase(Image& image, std::string* error)
{
    Stream s;
    if (!streamOf(image, image.info.rebaseOffset, image.info.rebaseSize, &s)) {
        *error = "its rebase information lies outside the file";
        return false;
    }
    const uint64_t slide = reinterpret_cast<uint64_t>(image.base) - image.low;
    uint8_t type = 0;
    uint64_t segment = 0;
    uint64_t offset = 0;
    uint64_t budget = image.bound.size();
    auto doRebase = [&]() {
        uint8_t* slot = nextSlot(image, segment, offset, type, budget);
        if (!slot) {
            return false;
        }
        uint64_t value;
        std::memcpy(&value, slot, 8);
        value += slide;
        std::memcpy(slot, &value, 8);
        return true;
    };
    bool ok = true;
    while (ok && s.at < s.end) {
        const uint8_t byte = byteOf(s);
        const uint8_t imm = byte & 0x0f;
        switch (byte & 0xf0) {
        case kRebaseDone:
            s.at = s.end;
            break;
        case kRebaseSetTypeImm:
            type = imm;
            break;
        case kRebaseSetSegmentAndOffsetUleb:
            segment = imm;
            offset = uleb(s);
            break;
        case kRebaseAddAddrUleb:
            offset += uleb(s);
            break;
        case kRebaseAddAddrImmScaled:
            offset += imm * 8u;
            break;
        case kRebaseDoImmTimes:
            ok = repeated(imm, 0, s, offset, doRebase);
            break;
        case kRebaseDoUlebTimes: {
            const uint64_t count = uleb(s);
            ok = repeated(count, 0, s, offset, doRebase);
            break;
        }
        case kRebaseDoAddAddrUleb:
            ok = doRebase();
            offset += uleb(s) + 8;
            break;
        case kRebaseDoUlebTimesSkippingUleb: {
            const uint64_t count = uleb(s);
            const uint64_t skip = uleb(s);
            ok = repeated(count, skip, s, offset, doRebase);
            break;
        }
        default:
            ok = false;
            break;
        }
        ok = ok && !s.bad;
    }
    if (!ok) {
        *error = "its rebase information is malformed (segment " + std::to_string(segment) +
                 ", offset " + hexOf(offset) + ")";
        return false;
    }
    return true;
}

std::string baseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The address an import binds to, or null with the reason.
void* resolve(const Image& image, const Host& host, int64_t ordinal, const char* symbol,
              std::string* error)
{
    const std::string name = symbol;
    if (ordinal <= 0) {
        *error = "import " + name + " is looked up " +
                 (ordinal == 0 ? "in the bundle itself"
                               : ordinal == -1 ? "in the main executable" : "by flat name") +
                 ", not in a library of this host";
        return nullptr;
    }
    if (static_cast<uint64_t>(ordinal) > image.libraries.size()) {
        *error = "import " + name + " names library " + std::to_string(ordinal) + " of " +
                 std::to_string(image.libraries.size());
        return nullptr;
    }
    const std::string& library = image.libraries[ordinal - 1];
    const std::string file = baseName(library);
    if (file == "libSystem.B.dylib" && name == "dyld_stub_binder") {
        return reinterpret_cast<void*>(&stubBinderCalled);
    }
    void* handle = file == "libmx.dylib" ? host.mx : file == "libmex.dylib" ? host.mex : nullptr;
    if (!handle) {
        *error = "import " + name + " from " + library +
                 ": this host serves libmx.dylib and libmex.dylib only";
        return nullptr;
    }
    const std::string ours = file == "libmx.dylib" ? "libmx" : "libmex";
#if defined(__aarch64__)
    if (file == "libmex.dylib" && name == "_mexPrintf") {
        return reinterpret_cast<void*>(&applePrintf);
    }
#endif
    // C names carry a leading underscore in Mach-O symbol names.
    void* address = name.size() > 1 && name[0] == '_' ? dlsym(handle, name.c_str() + 1) : nullptr;
    // Only a definition in that very library counts, not one of its dependencies.
    Dl_info where;
    link_map* map = nullptr;
    if (address && (dladdr(address, &where) == 0 || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 ||
                    !map || !where.dli_fname || std::strcmp(where.dli_fname, map->l_name) != 0)) {
        address = nullptr;
    }
    if (!address) {
        *error = "import " + name + " from " + library + ": our " + ours + " has no such symbol";
    }
    return address;
}

// Interprets one bind stream; lazy streams hold one entry after another, each ending with
// a done opcode.
bool bind(Image& image, const Host& host, uint32_t offsetInFile, uint32_t size, bool lazy,
          std::string* error)
{
    const std::string what = std::string("its ") + (lazy ? "lazy " : "") + "bind information";
    Stream s;
    if (!streamOf(image, offsetInFile, size, &s)) {
        *error = what + " lies outside the file";
        return false;
    }
    int64_t ordinal = 0;
    const char* symbol = "";
    uint8_t type = kPointerType;
    int64_t addend = 0;
    uint64_t segment = 0;
    uint64_t offset = 0;
    uint64_t budget = image.bound.size();
    std::string reason;
    auto doBind = [&]() {
        uint8_t* slot = nextSlot(image, segment, offset, type, budget);
        if (!slot) {
            reason = what + " is malformed at " + symbol;
            return false;
        }
        void* address = resolve(image, host, ordinal, symbol, &reason);
        if (!address) {
            return false;
        }
        const uint64_t value = reinterpret_cast<uint64_t>(address) + static_cast<uint64_t>(addend);
        std::memcpy(slot, &value, 8);
        image.bound[(slot - image.base) / 8] = true;
        return true;
    };
    bool ok = true;
    while (ok && s.at < s.end) {
        const uint8_t byte = byteOf(s);
        const uint8_t imm = byte & 0x0f;
        switch (byte & 0xf0) {
        case kBindDone:
            if (!lazy) {
                s.at = s.end;
            }
            break;
        case kBindSetDylibOrdinalImm:
            ordinal = imm;
            break;
        case kBindSetDylibOrdinalUleb:
            ordinal = static_cast<int64_t>(uleb(s) & 0x7fffffff);
            break;
        case kBindSetDylibSpecialImm:
            ordinal = imm == 0 ? 0 : static_cast<int8_t>(0xf0 | imm);
            break;
        case kBindSetSymbolTrailingFlagsImm:
            symbol = cstring(s);
            break;
        case kBindSetTypeImm:
            type = imm;
            break;
        case kBindSetAddendSleb:
            addend = sleb(s);
            break;
        case kBindSetSegmentAndOffsetUleb:
            segment = imm;
            offset = uleb(s);
            break;
        case kBindAddAddrUleb:
            offset += uleb(s);
            break;
        case kBindDo:
            ok = doBind();
            offset += 8;
            break;
        case kBindDoAddAddrUleb:
            ok = doBind();
            offset += uleb(s) + 8;
            break;
        case kBindDoAddAddrImmScaled:
            ok = doBind();
            offset += imm * 8u + 8;
            break;
        case kBindDoUlebTimesSkippingUleb: {
            const uint64_t count = uleb(s);
            const uint64_t skip = uleb(s);
            ok = repeated(count, skip, s, offset, doBind);
            break;
        }
        case kBindThreaded:
            reason = "uses threaded binds, which this loader does not apply";
            ok = false;
            break;
        default:
            reason = what + " holds an unknown opcode " + hexOf(byte);
            ok = false;
            break;
        }
        if (ok && s.bad) {
            reason = what + " is malformed";
            ok = false;
        }
    }
    if (!ok) {
        *error = reason;
    }
    return ok;
}

// Every lazy pointer must be bound now: a stub left to dyld would end the run.
bool allLazyPointersBound(const Image& image, std::string* error)
{
    for (const LazyPointers& lp : image.lazyPointers) {
        for (uint64_t a = lp.address; a < lp.address + lp.size; a += 8) {
            if (a < image.low || (a - image.low) % 8 != 0 || !image.bound[(a - image.low) / 8]) {
                *error = "its lazy pointer at " + hexOf(a) + " has no binding";
                return false;
            }
        }
    }
    return true;
}

bool protect(const Image& image, std::string* error)
{
    for (const Segment& s : image.segments) {
        int prot = PROT_NONE;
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
        if (node >= image.info.exportSize) {
            break;
        }
        Stream s{start + node, trie.end};
        const uint64_t terminalSize = uleb(s);
        if (s.bad || terminalSize > static_cast<uint64_t>(s.end - s.at)) {
            break;
        }
        if (matched == length) {
            if (terminalSize == 0) {
                break;
            }
            const uint64_t flags = uleb(s);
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

} // namespace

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
