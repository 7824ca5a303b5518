// SPDX-License-Identifier: BSD-3-Clause
/*
 * What the case runner (runner.cpp) and the table's exporter (table_data.cpp) write alike:
 * doubles by their bits, large outputs by a hash, texts with their control characters
 * escaped.
 */
#ifndef TESTS_CASES_TRANSCRIPT_H
#define TESTS_CASES_TRANSCRIPT_H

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

// A text with its newlines and tabs as \n and \t, on one line.
std::string escaped(const std::string& text);

// Writes TEXT to PATH; false, with a message, when it cannot.
bool writeFile(const char* path, const std::string& text);

#endif
