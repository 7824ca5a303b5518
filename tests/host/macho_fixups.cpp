// SPDX-License-Identifier: BSD-3-Clause
/*
 * The Mach-O loader's fixups: the rebase opcodes slide every pointer of the mapped image to
 * its base, and the bind and lazy-bind opcodes bind every imported pointer at once, each
 * import resolved by its library ordinal to our own libmx and libmex (and libSystem's
 * dyld_stub_binder to a function that ends the run). Every slot written is checked against
 * the mapped image first.
 */
#include "macho_loader_internal.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace macho {

namespace {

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
const uint8_t kPointerType = 1; // rebase and bind type: a 64-bit pointer

// Every pointer is bound at load, so no stub ever reaches here; if one did, the bundle's
// code asked dyld for a binding it does not have.
extern "C" void stubBinderCalled()
{
    std::fputs("host: dyld_stub_binder called: a lazy pointer of the macOS bundle was not bound "
               "at load\n",
               stderr);
    std::abort();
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
                 (ordinal == 0    ? "in the bundle itself"
                  : ordinal == -1 ? "in the main executable"
                                  : "by flat name") +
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

} // namespace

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
        case kRebaseDone: s.at = s.end; break;
        case kRebaseSetTypeImm: type = imm; break;
        case kRebaseSetSegmentAndOffsetUleb:
            segment = imm;
            offset = uleb(s);
            break;
        case kRebaseAddAddrUleb: offset += uleb(s); break;
        case kRebaseAddAddrImmScaled: offset += imm * 8u; break;
        case kRebaseDoImmTimes: ok = repeated(imm, 0, s, offset, doRebase); break;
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
        default: ok = false; break;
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
        case kBindSetDylibOrdinalImm: ordinal = imm; break;
        case kBindSetDylibOrdinalUleb: ordinal = static_cast<int64_t>(uleb(s) & 0x7fffffff); break;
        case kBindSetDylibSpecialImm:
            ordinal = imm == 0 ? 0 : static_cast<int8_t>(0xf0 | imm);
            break;
        case kBindSetSymbolTrailingFlagsImm: symbol = cstring(s); break;
        case kBindSetTypeImm: type = imm; break;
        case kBindSetAddendSleb: addend = sleb(s); break;
        case kBindSetSegmentAndOffsetUleb:
            segment = imm;
            offset = uleb(s);
            break;
        case kBindAddAddrUleb: offset += uleb(s); break;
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

} // namespace macho
