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

#if defined(__x86_64__) || defined(__i386__)
/*
 * Whether AVX may run, from the ECX word of cpuid leaf 1 and the low word of XCR0: the
 * processor has AVX, the operating system has enabled XSAVE (OSXSAVE), and XCR0 shows both
 * the SSE and the AVX register state enabled (bits 1 and 2), so that the system saves the
 * upper halves of the registers. A processor may report AVX under a system that enabled
 * none of this (some hypervisors, Linux booted with noxsave); AVX code dies there of an
 * illegal instruction. XCR0 can be read only where OSXSAVE is set, and its word means
 * nothing where it is not.
 */
static inline bool avxUsable(unsigned leaf1Ecx, unsigned xcr0)
{
    return (leaf1Ecx & bit_OSXSAVE) && (leaf1Ecx & bit_AVX) && (xcr0 & 6) == 6;
}
#endif

/*
 * Whether this CPU runs AVX and the operating system saves its registers (avxUsable).
 * Asked afresh on every call (nothing is kept between calls): under a hypervisor cpuid can
 * cost about a microsecond, so callers ask only for work large enough to repay it.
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
    unsigned lo = 0;
    if (c & bit_OSXSAVE) {  // xgetbv is an illegal instruction without it
        unsigned hi = 0;
        __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    }
    return avxUsable(c, lo);
#endif
}

#endif
