// SPDX-License-Identifier: BSD-3-Clause
#ifndef DEFINITION_DEFINITION_H
#define DEFINITION_DEFINITION_H

#include <stdint.h>

/*
 * The plain scalar routines, one loop per step exactly as the arithmetic is defined: the
 * reference that the fast kernels must match bit for bit, and the baseline of the
 * benchmarks. Same arguments and results as normalizeChannels and frameSignal.
 */
void normalizeChannelsPlain(const double* input, int32_t nSamples, int32_t nChannels,
                            int32_t normFlag, double* out, double* scale);

void frameSignalPlain(const double* input, int32_t blockSize, int32_t hopSize, const double* window,
                      int32_t nFrames, double* frames);

#endif
