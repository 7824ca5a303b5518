// SPDX-License-Identifier: BSD-3-Clause
/*
 * Four doubles side by side in one AVX register, for the kernels that the CPU check below
 * admits. Only functions marked SIMD_AVX may use vec4, and they run only where cpuHasAvx()
 * said yes. As with vec2 (vec2.h), every lane rounds exactly as the scalar operation, so
 * the wider unit changes no result; nothing here fuses a multiply into an addition.
 */
#ifndef SIMD_VEC4_H
#define SIMD_VEC4_H

#include <stdint.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define SIMD_AVX __attribute__((target("avx")))
#else
/* Another processor (an Octave package built elsewhere): no AVX, the kernels are never
   chosen, and vec4 is whatever the compiler makes of four doubles. */
#define SIMD_AVX
#endif

typedef double vec4 __attribute__((vector_size(32)));
/* The same, at any 8-byte aligned address. */
typedef double vec4u __attribute__((vector_size(32), aligned(8)));

/* A 32-byte store that bypasses the cache, for SIMD_AVX functions; p must be 32-byte
   aligned. (Built for another processor it is an ordinary store, never reached.) */
SIMD_AVX static inline void stream4(double* p, vec4 v)
{
#if defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
    // clang tuned for a generic x86-64 splits its nontemporal 32-byte store in two.
    __asm__("vmovntpd %1, %0" : "=m"(*(vec4*)p) : "x"(v));
#elif defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_movntpd256(p, v);
#else
    *(vec4*)p = v;
#endif
}

/* stream4 with streaming, else an ordinary store at any 8-byte aligned address. */
template <bool streaming>
SIMD_AVX static inline void put4(double* p, vec4 v)
{
    if (streaming) {
        stream4(p, v);
    } else {
        *(vec4u*)p = v;
    }
}

static inline bool aligned32(const double* p) { return ((uintptr_t)p & 31) == 0; }

/*
 * Whether this CPU runs AVX and the operating system saves its registers. Asked afresh on
 * every call (nothing is kept between calls): under a hypervisor cpuid can cost about a
 * microsecond, so callers ask only for work large enough to repay it.
 */
static inline bool cpuHasAvx()
{
#if !defined(__x86_64__) && !defined(__i386__)
    return false;
#else
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    // Leaf 1 exists on every processor that has SSE2, which every build already requires,
    // so its presence is not asked first: each cpuid costs about a microsecond under a
    // hypervisor, and __get_cpuid would spend one more on asking for the highest leaf.
    __cpuid(1, a, b, c, d);
    if (!(c & bit_OSXSAVE) || !(c & bit_AVX)) {
        return false;
    }
    unsigned lo = 0;
    unsigned hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return (lo & 6) == 6;  // the SSE and AVX register state are both enabled
#endif
}

#endif
