// SPDX-License-Identifier: BSD-3-Clause
// The definition of the arithmetic: the kernels and the M version must match it bit for bit.
#include "../simd/fp_exact.h" // first: every operation stays as written
#include "definition.h"

// One pass over the output in memory order; each frame of the input and the window are
// read front to back.
void frameSignalPlain(const double* input, int32_t blockSize, int32_t hopSize, const double* window,
                      int32_t nFrames, double* frames)
{
    if (nFrames <= 0 || blockSize <= 0) {
        return;
    }
    for (int64_t f = 0; f < nFrames; ++f) {
        const double* x = input + f * hopSize;
        double* y = frames + f * blockSize;
        for (int32_t j = 0; j < blockSize; ++j) {
            y[j] = x[j] * window[j];
        }
    }
}
