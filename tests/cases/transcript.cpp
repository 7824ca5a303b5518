// SPDX-License-Identifier: BSD-3-Clause
#include "transcript.h"

#include <cstdio>

// Turns bit patterns and strings into plain text, folding a list of words into one hash, and
// writes finished text to a file.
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
        // Shifting takes the low byte first whatever the machine's byte order, so the same words
        // hash alike everywhere.
        for (int b = 0; b < 64; b += 8) {
            hash = (hash ^ ((bits >> b) & 0xff)) * 0x100000001b3u;
        }
    }
    return hash;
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
    // fclose flushes what is still buffered, so its failure counts too.
    if (!out || std::fclose(out) != 0 || !ok) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return false;
    }
    return true;
}
