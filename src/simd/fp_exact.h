// SPDX-License-Identifier: BSD-3-Clause
/*
 * Included first by every source that computes, so that the compiler keeps each operation as
 * written whatever flags the file is built with (a host's own mex or mkoctfile brings its
 * own). The results are fixed to the last bit, so no multiplication and addition may be
 * fused into one multiply-add, which rounds once where the code rounds twice: clang fuses
 * within an expression by default, GCC across expressions wherever the processor has the
 * instruction (ARM, or x86 with -march=haswell). The pragmas below forbid it for the rest of
 * the file, the inline functions of the headers it includes afterwards too; our own builds
 * pass -ffp-contract=off as well. (clang's -ffp-contract=fast alone overrides the pragma,
 * and no macro shows it: never pass it.)
 *
 * No pragma undoes -ffast-math, which reorders sums, turns divisions into multiplications
 * by a reciprocal and assumes that no NaN or infinity occurs, so a build with it (-Ofast
 * too), or with one of those parts of it that the compiler shows by a macro, stops here
 * (but for -fno-math-errno, -fno-signed-zeros and -fno-trapping-math, which change no
 * result here). The parts it does not show are undone below: clang defines no macro for
 * -fassociative-math, -freciprocal-math or -funsafe-math-optimizations, and its
 * float_control(precise, on) turns them all off (and contraction on, which FP_CONTRACT OFF
 * then forbids again); where clang ignores float_control (ARM, in clang 14),
 * fp reassociate(off) still undoes -fassociative-math, but nothing undoes -freciprocal-math
 * or -funsafe-math-optimizations, which turn divisions into multiplications there: never
 * pass them to clang for ARM. GCC shows each but a lone -fassociative-math, which it sets
 * aside on the command line (it needs -fno-signed-zeros and -fno-trapping-math) but which comes
 * back into force with any optimize pragma, so the pragma turns it off again.
 */
#ifndef SIMD_FP_EXACT_H
#define SIMD_FP_EXACT_H

#if defined(__FAST_MATH__)
#error "-ffast-math reorders and fuses floating-point operations, which changes the results in the last bits: build without it, or add -fno-fast-math after it"
#elif defined(__ASSOCIATIVE_MATH__) || defined(__RECIPROCAL_MATH__) || \
    (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "-funsafe-math-optimizations, -fassociative-math, -freciprocal-math and -ffinite-math-only (parts of -ffast-math) change the results: build without them"
#endif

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
