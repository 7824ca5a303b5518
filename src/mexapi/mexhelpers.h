// SPDX-License-Identifier: BSD-3-Clause
/*
 * Conventions shared by the entry points: how a scalar parameter becomes a count, how a
 * usage text is printed, and which arrays count as real double data.
 */
#ifndef MEXAPI_MEXHELPERS_H
#define MEXAPI_MEXHELPERS_H

#include "mexapi.h"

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

/* mxGetScalar(array), converted as above. */
static inline int32_t scalarArgument(const mxArray* array)
{
    return scalarToInt32(mxGetScalar(array));
}

/* A usage text is printed one line per call, each line passed as the format itself. No
   line contains a per-cent sign, so no further argument is ever passed. */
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

#endif
