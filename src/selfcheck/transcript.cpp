// SPDX-License-Identifier: BSD-3-Clause
#include "transcript.h"

#include <cstdio>

std::string hex(uint64_t bits)
{
    // Sixteen digits and the terminating null fit in the buffer; the cast makes the argument match
    // %llx whichever type uint64_t is on the platform.
    char text[19];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

uint64_t fnv1a(const std::vector<uint64_t>& words)
{
    uint64_t hash = 0xcbf29ce484222325u;
    for (const uint64_t bits : words) {
        // Bytes are taken from the lowest up by shifting, not read from memory, so the hash is the
        // same on either byte order. The product wraps modulo 2^64.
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
    // The words to hash and the names to list are kept side by side, so both forms replace the
    // same NaNs. DATA and ORIGIN must each hold rows * cols elements.
    std::vector<uint64_t> written(rows * cols);
    std::vector<const char*> named(written.size(), nullptr);
    for (size_t i = 0; i < written.size(); ++i) {
        written[i] = bitsOf(data[i]);
        // An element marked nanMeet that is not a NaN matches neither branch and keeps its own
        // bits, so a wrong number there still shows.
        if (origin[i] == nanMeet && isNaNBits(written[i])) {
            written[i] = 0x7ff8000000000000u;
            named[i] = "NaN";
        } else if (origin[i] == nanNone &&
                   (anyNaNIsDefault ? isNaNBits(written[i]) : written[i] == defaultNaN)) {
            written[i] = kDefaultNaNMark;
            named[i] = "NaN.default";
        }
    }
    // 256 elements are still listed, 257 are hashed; with none, the line ends after the size, as
    // in "slot 0 0x3".
    if (written.size() <= kListedElements) {
        for (size_t i = 0; i < written.size(); ++i) {
            line += " " + (named[i] ? std::string(named[i]) : hex(written[i]));
        }
    } else {
        line += " fnv1a " + hex(fnv1a(written));
    }
    return line + "\n";
}

// A backslash passes through unchanged, so a caller that must tell a newline from a typed \n
// doubles the backslashes first, as escapedText does.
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

namespace {

// TEXT cut after each newline; the last piece may lack one.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        // "a\nb" gives "a\n" and "b", "a\n" gives one piece, and an empty text none. No piece is
        // ever empty, which the calls of back() in printedLines rely on.
        const size_t end = text.find('\n', start);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, next - start));
        start = next;
    }
    return lines;
}

} // namespace

std::string printedLines(const std::string& text)
{
    const std::vector<std::string> lines = splitLines(text);
    if (lines.empty()) {
        return "printed nothing\n";
    }
    const bool unterminated = lines.back().back() != '\n';
    std::string out = "printed " + std::to_string(lines.size()) +
                      (lines.size() == 1 ? " line" : " lines") +
                      (unterminated ? ", the last without a newline" : "") + "\n";
    for (const std::string& line : lines) {
        const bool newline = line.back() == '\n';
        // The newline is cut before escaping, or it would appear as \n at the end of each line.
        const std::string text = escaped(line.substr(0, line.size() - (newline ? 1 : 0)));
        out += (text.empty() ? "|" : "| " + text) + "\n";
    }
    return out;
}

// ENDED is passed apart from ERROR, so that an error with an empty message does not read as a
// return.
std::string caseHead(const std::string& name, const std::string& printed, bool ended,
                     const std::string& error)
{
    return "case " + name + "\n" + printedLines(printed) +
           (ended ? "error " + error : std::string("returned")) + "\n";
}

std::string firstPrintedDifference(const std::string& printed, const std::string& expected)
{
    const std::vector<std::string> got = splitLines(printed);
    const std::vector<std::string> want = splitLines(expected);
    for (size_t i = 0; i < got.size() || i < want.size(); ++i) {
        const bool hasGot = i < got.size();
        const bool hasWant = i < want.size();
        if (hasGot && hasWant && got[i] == want[i]) {
            continue;
        }
        return "line " + std::to_string(i + 1) + ": " +
               (hasGot ? "\"" + escaped(got[i]) + "\"" : std::string("nothing")) + ", expected " +
               (hasWant ? "\"" + escaped(want[i]) + "\"" : std::string("nothing"));
    }
    return "";
}

bool writeFile(const char* path, const std::string& text)
{
    // Binary mode keeps Windows from turning \n into \r\n, so the bytes are the same on every
    // platform.
    FILE* out = std::fopen(path, "wb");
    const bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // The order matters: a null file never reaches fclose, while a short write still closes it.
    // fclose writes out what is buffered, so its failure counts as a failed write.
    if (!out || std::fclose(out) != 0 || !ok) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return false;
    }
    return true;
}
