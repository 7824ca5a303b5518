// SPDX-License-Identifier: BSD-3-Clause
/*
 * Four doubles side by side in one AVX register, for the kernels that the CPU check
 * (cpu_check.h) admits. Only functions marked SIMD_AVX may use vec4, and they run only where
 * cpuHasAvx() said yes. As with vec2 (vec2.h), every lane rounds exactly as the scalar operation,
 * so the wider unit changes no result; nothing here fuses a multiply into an addition.
 */
#ifndef SIMD_VEC4_H
#define SIMD_VEC4_H

#include <stdint.h>

#if defined(__x86_64__) || defined(__i386__)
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

#endif
