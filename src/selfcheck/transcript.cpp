// SPDX-License-Identifier: BSD-3-Clause
#include "transcript.h"

#include <cstdio>

std::string hex(uint64_t bits)
{
    char text[19];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

uint64_t fnv1a(const std::vector<uint64_t>& words)
{
    uint64_t hash = 0xcbf29ce484222325u;
    for (const uint64_t bits : words) {
        for (int b = 0; b < 64; b += 8) {
            hash = (hash ^ ((bits >> b) & 0xff)) * 0x100000001b3u;
        }
    }
    return hash;
}

std::string slotLine(int slot, size_t rows, size_t cols, const double* data,
                     const std::vector<NaNOrigin>& origin, uint64_t defaultNaN,
                     bool anyNaNIsDefault)
{
    std::string line = "slot " + std::to_string(slot) + " " + std::to_string(rows) + "x" +
                       std::to_string(cols);
    std::vector<uint64_t> written(rows * cols);
    std::vector<const char*> named(written.size(), nullptr);
    for (size_t i = 0; i < written.size(); ++i) {
        written[i] = bitsOf(data[i]);
        if (origin[i] == nanMeet && isNaNBits(written[i])) {
            written[i] = 0x7ff8000000000000u;
            named[i] = "NaN";
        } else if (origin[i] == nanNone && (anyNaNIsDefault ? isNaNBits(written[i])
                                                            : written[i] == defaultNaN)) {
            written[i] = kDefaultNaNMark;
            named[i] = "NaN.default";
        }
    }
    if (written.size() <= kListedElements) {
        for (size_t i = 0; i < written.size(); ++i) {
            line += " " + (named[i] ? std::string(named[i]) : hex(written[i]));
        }
    } else {
        line += " fnv1a " + hex(fnv1a(written));
    }
    return line + "\n";
}

std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out;
}

bool writeFile(const char* path, const std::string& text)
{
    FILE* out = std::fopen(path, "wb");
    const bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (!out || std::fclose(out) != 0 || !ok) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return false;
    }
    return true;
}
