// SPDX-License-Identifier: BSD-3-Clause
/*
 * What the case runner (runner.cpp) and the table's exporter (table_data.cpp) write alike:
 * doubles by their bits, large outputs by a hash, texts with their control characters
 * escaped.
 */
#ifndef SELFCHECK_TRANSCRIPT_H
#define SELFCHECK_TRANSCRIPT_H

#include "cases.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The 16 hexadecimal digits of a double's bits.
std::string hex(uint64_t bits);

// A larger output goes into the transcript as the FNV-1a hash of its bits, which is as good
// for telling two platforms' results apart and keeps the transcript small.
const size_t kListedElements = 256;
uint64_t fnv1a(const std::vector<uint64_t>& words);

// Written into a hashed output in place of a default NaN (see NaNOrigin): a NaN payload that
// no processor makes.
const uint64_t kDefaultNaNMark = 0x7ff8000000000001u;

// The transcript line of output slot SLOT, ROWS x COLS elements DATA: "slot S RxC", then
// every element by its bits, or past kListedElements the FNV-1a hash of them. A NaN whose
// bits the processor or the compiler chooses (ORIGIN) is written by name: "NaN" where two
// payloads meet (hashed as 7ff8000000000000), "NaN.default" for a NaN no input NaN reaches
// (hashed as kDefaultNaNMark) that is the processor's default NaN, DEFAULT_NAN, or with
// ANY_NAN_IS_DEFAULT any NaN (the table's own expected values).
std::string slotLine(int slot, size_t rows, size_t cols, const double* data,
                     const std::vector<NaNOrigin>& origin, uint64_t defaultNaN,
                     bool anyNaNIsDefault);

// A text with its newlines and tabs as \n and \t, on one line.
std::string escaped(const std::string& text);

// The transcript lines of what a call printed, TEXT: "printed nothing", or "printed N lines"
// followed by one line "| LINE" per printed line ("|" for an empty one; its tabs as \t, its
// newline left out), so that a changed line of a usage text differs in one short transcript
// line. A text whose last line has no newline says so: "printed N lines, the last without a
// newline".
std::string printedLines(const std::string& text);

// The transcript lines of a case up to its outputs: "case NAME", what it printed
// (printedLines), then how it ended: "returned", or "error ERROR" where it ENDED in an error.
std::string caseHead(const std::string& name, const std::string& printed, bool ended,
                     const std::string& error);

// Where two printed texts first differ, for a failure: "line K: \"...\", expected \"...\""
// (the lines escaped; an absent line as "nothing"), or "" where they are the same.
std::string firstPrintedDifference(const std::string& printed, const std::string& expected);

// Writes TEXT to PATH; false, with a message, when it cannot.
bool writeFile(const char* path, const std::string& text);

#endif
