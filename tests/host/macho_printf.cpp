// SPDX-License-Identifier: BSD-3-Clause
/*
 * The Mach-O loader's mexPrintf for arm64 bundles: macOS passes the unnamed arguments of a
 * variadic call on the stack there, where Linux passes them in registers, so the fixups
 * (macho_fixups.cpp) bind the bundle's mexPrintf to this entry, which reads them from the
 * stack and formats them one conversion at a time. Nothing here on x86-64, where the
 * conventions agree.
 */
#include "macho_loader_internal.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(__aarch64__)
// mexPrintf as an arm64 macOS bundle calls it: the format in x0, and every unnamed argument
// on the stack, each in an 8-byte slot from the stack pointer up (promoted: an int in the
// low half of its slot, a float as a double; long double is double there). The entry hands
// the address of the first slot to applePrintfSlots.
extern "C" __attribute__((visibility("hidden"))) int applePrintfSlots(const char* format,
                                                                      const uint64_t* slots);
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
void appendFormatted(std::string& out, const std::string& conversion, const Stars& stars, T value)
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
                appendFormatted(out, conversion + "ll" + kind, stars, static_cast<long long>(slot));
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
                appendFormatted(out, conversion + "s", stars, static_cast<const char*>(pointer));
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
#endif
