// SPDX-License-Identifier: BSD-3-Clause
/*
 * Two doubles side by side in one SSE2 register, for the fast kernels of both routines.
 *
 * Every x86 target has SSE2 (the 32-bit builds are compiled for it), and every ARM one NEON
 * (the Apple-silicon deliverables), so these are the one vector width all deliverables
 * share; built for another processor, the same code uses that processor's vector unit, or
 * plain doubles. Only the compiler's vector extensions and
 * builtins are used: no intrinsics header, since those pull in C library headers that
 * some targets lack. Lane-wise addition, subtraction, multiplication and division round
 * each lane exactly as the scalar operation would, so a kernel built from them gives the
 * scalar results bit for bit as long as it keeps the scalar order of operations per value.
 */
#ifndef SIMD_VEC2_H
#define SIMD_VEC2_H

#include <stddef.h>
#include <stdint.h>

typedef double vec2 __attribute__((vector_size(16)));
/* The same, at any 8-byte aligned address. */
typedef double vec2u __attribute__((vector_size(16), aligned(8)));

static inline vec2 load2(const double* p) { return *(const vec2u*)p; }

static inline void store2(double* p, vec2 v) { *(vec2u*)p = v; }

/* A store that bypasses the cache; p must be 16-byte aligned. clang makes it a nontemporal
   store on every processor that has one: movntps or movntpd on x86 (the same 16 bytes),
   stnp on 64-bit ARM (the Apple-silicon bundles). GCC makes it movntpd where it builds for x86 with SSE2, and an
   ordinary store elsewhere (an Octave package built on another processor): the same bits,
   at the cached speed. */
static inline void stream2(double* p, vec2 v)
{
#if defined(__clang__)
    __builtin_nontemporal_store(v, (vec2*)p);
#elif defined(__SSE2__)
    __builtin_ia32_movntpd(p, v);
#else
    *(vec2*)p = v;
#endif
}

/* Orders the streaming stores before whatever the caller does next. On x86 they are the one
   kind of store that later stores may pass, so a host that hands the output to another
   thread with an ordinary store would publish it before its data: sfence prevents that. On
   64-bit ARM nothing is needed: stnp is ordered as every store is there (its hint concerns
   the cache alone), and every store may pass another, so a host must already publish with a
   barrier or a release store, which orders stnp too; this thread reads its own stores back in
   program order on both. */
static inline void streamFence()
{
#if defined(__SSE2__)
    __builtin_ia32_sfence();
#endif
}

/* stream2 with streaming, store2 without: the kernels fix the choice at compile time. */
template <bool streaming>
static inline void put2(double* p, vec2 v)
{
    if (streaming) {
        stream2(p, v);
    } else {
        store2(p, v);
    }
}

static inline bool aligned16(const double* p) { return ((uintptr_t)p & 15) == 0; }

#endif
