// SPDX-License-Identifier: BSD-3-Clause
// The definition of the arithmetic: the kernels and the M version must match it bit for bit.
#include "../simd/fp_exact.h" // first: every operation stays as written
#include "definition.h"

/*
 * The order of every operation below is part of the result: one accumulator per sum, in
 * row order, each square rounded before it is added, true divisions by the square root.
 * The build forbids contraction into fused multiply-adds.
 */
void normalizeChannelsPlain(const double* input, int32_t nSamples, int32_t nChannels,
                            int32_t normFlag, double* out, double* scale)
{
    const double n = (double)nSamples;

    for (int32_t j = 0; j < nChannels; ++j) {
        const int64_t start = (int64_t)j * nSamples;
        const double* x = input + start;
        double* y = out + start;

        if (normFlag == 0) {
            for (int32_t i = 0; i < nSamples; ++i) {
                y[i] = x[i];
            }
            continue;
        }

        if (normFlag == 1) {
            double s = 0.0;
            for (int32_t i = 0; i < nSamples; ++i) {
                s = s + x[i];
            }
            const double mean = s / n;
            if (scale) {
                scale[j] = mean;
            }
            for (int32_t i = 0; i < nSamples; ++i) {
                y[i] = x[i] - mean;
            }
            continue;
        }

        double s = 0.0;
        double q = 0.0;
        for (int32_t i = 0; i < nSamples; ++i) {
            s = s + x[i];
            q = q + x[i] * x[i];
        }
        const double mean = s / n;
        const double variance = q / n - mean * mean;
        if (scale) {
            if (normFlag == 2) {
                scale[j] = variance;
            } else {
                scale[2 * (int64_t)j] = mean;
                scale[2 * (int64_t)j + 1] = variance;
            }
        }

        const double divisor = __builtin_sqrt(variance);
        if (normFlag == 2) {
            for (int32_t i = 0; i < nSamples; ++i) {
                y[i] = x[i] / divisor;
            }
        } else {
            for (int32_t i = 0; i < nSamples; ++i) {
                y[i] = (x[i] - mean) / divisor;
            }
        }
    }
}
