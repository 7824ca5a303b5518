// SPDX-License-Identifier: BSD-3-Clause
#ifndef NORMALIZATION_NORMALIZE_KERNELS_H
#define NORMALIZATION_NORMALIZE_KERNELS_H

#include <stdint.h>

/*
 * The kernels behind normalizeChannels, for the tests and benchmarks that must run each
 * one whatever normalizeChannels would pick. Same arguments and results as
 * normalizeChannels, plus:
 *
 *   width    how many channels are accumulated side by side: 1, 2 or 4
 *   variant  how the output pass writes out and divides: one of the values below, each
 *            named for its kind of store (cached or streaming) and its division (SSE2, two
 *            samples per division, or AVX, four)
 *
 * Every choice gives the same bits. normalizeChannels takes width 4 and the variant that
 * normalizeKernelVariant picks (which may ask the CPU).
 */
enum {
    normCachedSse2 = 0,    // ordinary stores, SSE2 division
    normStreamingSse2 = 1, // stores that bypass the cache, SSE2 division
    normCachedAvx = 2,     // ordinary stores, AVX division in modes 2 and 3 (modes 0 and 1
                           // as normCachedSse2): only where cpuHasAvx() (simd/cpu_check.h)
                           // says yes
    normStreamingAvx = 3   // stores that bypass the cache, AVX division in modes 2 and 3
                           // (modes 0 and 1 as normStreamingSse2): likewise only where
                           // cpuHasAvx() says yes
};

/* Calls with fewer elements never ask the CPU for AVX. */
static const int64_t avxElements = 8192;

void normalizeChannelsKernel(const double* input, int32_t nSamples, int32_t nChannels,
                             int32_t normFlag, double* out, double* scale, int32_t width,
                             int32_t variant);

int32_t normalizeKernelVariant(int32_t nSamples, int32_t nChannels, int32_t normFlag);

#endif
