// SPDX-License-Identifier: BSD-3-Clause
/*
 * The CPU check: whether the AVX kernels (SIMD_AVX, vec4.h) may run on this processor under
 * this operating system. Built for another processor it always says no.
 */
#ifndef SIMD_CPU_CHECK_H
#define SIMD_CPU_CHECK_H

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>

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
    if (c & bit_OSXSAVE) { // xgetbv is an illegal instruction without it
        unsigned hi = 0;
        __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    }
    return avxUsable(c, lo);
#endif
}

#endif
