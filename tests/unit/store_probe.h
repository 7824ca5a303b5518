// SPDX-License-Identifier: BSD-3-Clause
// Put in front of the routines' sources (-include) for the fence-order test: every store
// that bypasses the cache (put2 and put4 with streaming, SSE2 and AVX) and every fence is
// counted, in the order the kernel makes them, then done as shipped. The kernels are
// otherwise the shipped ones: the headers below are the shipped ones, with their include
// guards already set when the sources include them.
#ifndef TESTS_UNIT_STORE_PROBE_H
#define TESTS_UNIT_STORE_PROBE_H

#define put2 put2Shipped
#define streamFence streamFenceShipped
#include "../../src/simd/vec2.h"
#undef put2
#undef streamFence
#define put4 put4Shipped
#include "../../src/simd/vec4.h"
#undef put4

// Defined by the test (fence_order_test.cpp).
void storeProbeStreaming(int bytes);
void storeProbeFence();

template <bool streaming>
static inline void put2(double* p, vec2 v)
{
    if (streaming) {
        storeProbeStreaming(16);
    }
    put2Shipped<streaming>(p, v);
}

template <bool streaming>
SIMD_AVX static inline void put4(double* p, vec4 v)
{
    if (streaming) {
        storeProbeStreaming(32);
    }
    put4Shipped<streaming>(p, v);
}

static inline void streamFence()
{
    storeProbeFence();
    streamFenceShipped();
}

#endif
