// SPDX-License-Identifier: BSD-3-Clause
#ifndef NORMALIZATION_NORMALIZE_KERNELS_H
#define NORMALIZATION_NORMALIZE_KERNELS_H

#include <stdint.h>

/*
 * The kernels behind normalizeChannels, for the tests and benchmarks that must run each
 * one whatever normalizeChannels would pick. Same arguments and results as
 * normalizeChannels, plus:
 *
 *   width  how many channels are accumulated side by side: 1, 2 or 4
 *   store  how the output pass writes out: one of the normStore values below
 *
 * Every choice gives the same bits. normalizeChannels takes width 4 and the store that
 * normalizeKernelStore picks (which may ask the CPU).
 */
enum {
    normStoreCached = 0,     // SSE2, ordinary stores
    normStoreStreaming = 1,  // SSE2, stores that bypass the cache
    normStoreAvx = 2,        // ordinary stores, AVX division in modes 2 and 3: only where
                             // cpuHasAvx() (simd/vec4.h) says yes
    normStoreAvxStreaming = 3  // stores that bypass the cache, AVX division in modes 2 and
                               // 3 (modes 0 and 1 as normStoreStreaming): likewise only
                               // where cpuHasAvx() says yes
};

/* Calls with fewer elements never ask the CPU for AVX. */
static const int64_t avxElements = 8192;

void normalizeChannelsKernel(const double* input, int32_t nSamples, int32_t nChannels,
                             int32_t normFlag, double* out, double* scale, int32_t width,
                             int32_t store);

int32_t normalizeKernelStore(int32_t nSamples, int32_t nChannels, int32_t normFlag);

#endif
