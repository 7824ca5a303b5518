// SPDX-License-Identifier: BSD-3-Clause
/*
 * Conventions shared by the entry points: which arrays a scalar parameter may be, how it
 * becomes a count, how a usage text is printed, which arrays count as real double data, and
 * how a message takes its numbers.
 */
#ifndef MEXAPI_MEXHELPERS_H
#define MEXAPI_MEXHELPERS_H

#include "mexapi.h"

/* True for NaN and the infinities: value - value is 0 for every finite value and NaN for the
   others (Inf - Inf is NaN). No isfinite: that is the C library's, which the deliverables do
   not import. */
static inline bool isNotFinite(double value) { return value - value != 0; }

/* Truncation toward zero (2.9 -> 2, -2.9 -> -2, -0.5 -> 0). NaN, the infinities and every
   value whose truncation lies outside the 32-bit signed range give INT32_MIN. The bounds
   are the first doubles whose truncation no longer fits; both are exact in binary64. */
static inline int32_t scalarToInt32(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
        return INT32_MIN;
    }
    return (int32_t)value;
}

/* True for an array the host reads a number from: numeric or logical, of at least one
   element. Text, a cell, a struct, a function handle, an object and an empty array are not
   (the host defines no scalar of them). The host then reads the first element (of a sparse
   array the first stored one, 0 when none is stored), its real part, converted to double. */
static inline bool isScalarParameter(const mxArray* array)
{
    return (mxIsNumeric(array) || mxIsLogical(array)) && mxGetM(array) != 0 && mxGetN(array) != 0;
}

/* Reads the scalar parameter array into *value, mxGetScalar(array) converted as above, and
   the double it read into *read, for a message that says what was wrong with it; where it is
   no number the host reads, ends the call with the message notNumber and returns false (the
   caller returns at once). */
static inline bool readScalarParameterAndValue(const mxArray* array, const char* notNumber,
                                               int32_t* value, double* read)
{
    if (!isScalarParameter(array)) {
        mexErrMsgTxt(notNumber);
        return false;
    }
    *read = mxGetScalar(array);
    *value = scalarToInt32(*read);
    return true;
}

/* The same where the message needs no value. */
static inline bool readScalarParameter(const mxArray* array, const char* notNumber, int32_t* value)
{
    double read = 0;
    return readScalarParameterAndValue(array, notNumber, value, &read);
}

/* A usage text is printed one line per call, each line passed as the format itself. No
   line contains a per-cent sign, so no further argument is ever passed. The text as printed,
   for the help files and the case table: usageAsPrinted (usage_text.h). */
static inline void printUsage(const char* const* lines, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        mexPrintf(lines[i]);
    }
}

/* True for a real, full (not sparse) array of class double: the only kind whose data
   mxGetPr hands over as the array's own doubles, all of them. */
static inline bool isRealDouble(const mxArray* array)
{
    return mxIsNumeric(array) && !mxIsComplex(array) && !mxIsSparse(array) && mxIsDouble(array);
}

/* Number of doubles behind mxGetPr for a real double array (rows times columns, where the
   column count already folds any further dimensions). */
static inline uint64_t elementCount(const mxArray* array)
{
    return (uint64_t)mxGetM(array) * (uint64_t)mxGetN(array);
}

/* The decimal digits of v, no leading zeros (at least one digit), written to shown; returns
   how many. powers are the powers of ten from the largest v may reach down to 1. */
template <typename Number, size_t N>
static inline size_t writeDigits(char* shown, Number v, const Number (&powers)[N])
{
    size_t n = 0;
    bool leading = true;
    for (size_t k = 0; k < N; ++k) {
        char digit = '0';
        while (v >= powers[k]) {
            v -= powers[k];
            ++digit;
        }
        leading = leading && digit == '0' && k + 1 < N;
        if (!leading) {
            shown[n++] = digit;
        }
    }
    return n;
}

/* Writes text into buffer (capacity bytes, at least 1), each "%" followed by mark replaced
   by what next writes into its argument (a NUL-terminated text of at most 31 characters);
   where next returns false the two characters are kept as written. The result is cut short, never
   past the buffer, and always ends with a NUL. The one writer of both message formatters below. */
template <typename Next>
static inline const char* messageWithMarks(char* buffer, size_t capacity, const char* text,
                                           char mark, Next next)
{
    size_t at = 0;
    for (const char* c = text; *c != '\0' && at + 1 < capacity; ++c) {
        char shown[32];
        if (c[0] != '%' || c[1] != mark || !next(shown)) {
            buffer[at++] = *c;
            continue;
        }
        for (size_t i = 0; shown[i] != '\0' && at + 1 < capacity; ++i) {
            buffer[at++] = shown[i];
        }
        ++c;
    }
    buffer[at] = '\0';
    return buffer;
}

/* Writes text into buffer as messageWithMarks does, each "%u" in it replaced by the next of
   values in decimal (once values run out, "%u" stays). Our own formatter, since the
   deliverables import nothing from a C runtime; digits by subtraction of powers of ten, as a
   64-bit division is a runtime call on 32-bit x86. */
static inline const char* messageWithNumbers(char* buffer, size_t capacity, const char* text,
                                             const uint64_t* values, size_t count)
{
    // 10^19 down to 10^0, four a line.
    // clang-format off
    static const uint64_t powers[20] = {
        10000000000000000000u, 1000000000000000000u, 100000000000000000u, 10000000000000000u,
        1000000000000000u,     100000000000000u,     10000000000000u,     1000000000000u,
        100000000000u,         10000000000u,         1000000000u,         100000000u,
        10000000u,             1000000u,             100000u,             10000u,
        1000u,                 100u,                 10u,                 1u};
    // clang-format on
    size_t next = 0;
    return messageWithMarks(buffer, capacity, text, 'u', [&](char* shown) {
        if (next == count) {
            return false;
        }
        shown[writeDigits(shown, values[next++], powers)] = '\0';
        return true;
    });
}

/* Writes text into buffer as messageWithMarks does, each "%v" replaced by value as a
   message shows a scalar parameter: "NaN", "Inf" or "-Inf"; else its truncation toward zero
   in decimal, "-2" for -2.5, exact while its magnitude is below 2^53 (every integer there is
   a double), and "9007199254740992 or more" ("-9007199254740992 or less") beyond. Below 2^53
   each subtraction of a power of ten is exact: both are multiples of the value's last bit. */
static inline const char* messageWithValue(char* buffer, size_t capacity, const char* text,
                                           double value)
{
    static const double powers[16] = {1e15, 1e14, 1e13, 1e12, 1e11, 1e10, 1e9, 1e8,
                                      1e7,  1e6,  1e5,  1e4,  1e3,  1e2,  1e1, 1e0};
    const double limit = 9007199254740992.0; // 2^53
    const char* word = nullptr;
    if (value != value) {
        word = "NaN";
    } else if (isNotFinite(value)) {
        word = value > 0 ? "Inf" : "-Inf";
    } else if (value >= limit) {
        word = "9007199254740992 or more";
    } else if (value <= -limit) {
        word = "-9007199254740992 or less";
    }
    return messageWithMarks(buffer, capacity, text, 'v', [&](char* shown) {
        size_t n = 0;
        if (word != nullptr) {
            for (; word[n] != '\0'; ++n) {
                shown[n] = word[n];
            }
        } else {
            if (value <= -1) {
                shown[n++] = '-';
            }
            n += writeDigits(shown + n, value < 0 ? -value : value, powers);
        }
        shown[n] = '\0';
        return true;
    });
}

#endif
