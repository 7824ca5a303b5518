// SPDX-License-Identifier: BSD-3-Clause
/*
 * Included first by every source that computes, so that the compiler keeps each operation as
 * written whatever flags the file is built with (a host's own mex or mkoctfile brings its
 * own): the results are fixed to the last bit. Our own builds pass -ffp-contract=off too.
 * What each flag that relaxes the arithmetic meets here (tests/flags/fast_math_refused.sh
 * holds the table):
 *
 *   flag                              GCC        clang, x86     clang, ARM (clang 14)
 *   (none: contraction into fused     undone (1) undone (2)     undone (2)
 *    multiply-adds, which round once)
 *   -ffp-contract=fast                undone (1) never (3)      never (3)
 *   -ffast-math, -Ofast               refused    refused        refused
 *   -ffinite-math-only                refused    refused        refused
 *   -funsafe-math-optimizations       refused    undone (4)     never (5)
 *   -freciprocal-math                 refused    undone (4)     never (5)
 *   -fassociative-math                undone (6) undone (4)     undone (5)
 *    with -fno-signed-zeros and
 *    -fno-trapping-math               refused    undone (4)     undone (5)
 *   -fno-math-errno, -fno-signed-zeros,
 *    -fno-trapping-math               accepted: they change no result here
 *
 * refused: the compiler shows the flag by a macro, and the build stops below with an #error
 * naming it. undone: the pragmas below turn it off for the rest of the file, the inline
 * functions of the headers it includes afterwards too. never: nothing here undoes it, and
 * no macro shows it: never pass it.
 * (1) GCC fuses across expressions wherever the processor has the instruction (ARM, or x86
 *     with -march=haswell); its optimize pragma turns contraction off.
 * (2) clang fuses within an expression by default; FP_CONTRACT OFF forbids it.
 * (3) clang's -ffp-contract=fast overrides the pragma.
 * (4) clang shows none of these by a macro; float_control(precise, on) turns them all off
 *     (and contraction on, which FP_CONTRACT OFF then forbids again).
 * (5) clang 14 ignores float_control for ARM: fp reassociate(off) still undoes
 *     -fassociative-math, but nothing undoes the other two, which turn divisions into
 *     multiplications there.
 * (6) GCC shows every part by a macro but a lone -fassociative-math, which it sets aside on
 *     the command line (it needs -fno-signed-zeros and -fno-trapping-math) but which comes
 *     back into force with any optimize pragma, so the pragma turns it off again.
 */
#ifndef SIMD_FP_EXACT_H
#define SIMD_FP_EXACT_H

// Each message stays on one line, as the compiler prints it.
// clang-format off
#if defined(__FAST_MATH__)
#error "-ffast-math reorders and fuses floating-point operations, which changes the results in the last bits: build without it, or add -fno-fast-math after it"
#elif defined(__ASSOCIATIVE_MATH__) || defined(__RECIPROCAL_MATH__) || \
    (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "-funsafe-math-optimizations, -fassociative-math, -freciprocal-math and -ffinite-math-only (parts of -ffast-math) change the results: build without them"
#endif
// clang-format on

#if defined(__clang__)
// (clang 14 supports float_control only where it has strict floating point, x86, and
// ignores it with a warning elsewhere, ARM among them; newer releases take it there too.)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wignored-pragmas"
#pragma float_control(precise, on)
#pragma clang diagnostic pop
#pragma clang fp reassociate(off)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off", "no-associative-math")
#endif

#endif
