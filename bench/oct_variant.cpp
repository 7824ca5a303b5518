// SPDX-License-Identifier: BSD-3-Clause
/*
 * A variant of a function's .oct for bench/native_bench.m, under a name of its own so that
 * one session calls it beside the shipped .oct: the entry point BENCH_OCT_ENTRY (its
 * messages keep its name) through the host layer built with the settings
 * bench/CMakeLists.txt gives it (src/octave/octave_output.cpp), as BENCH_OCT_NAME.
 */
#include "octave_host.h"

#define BENCH_STRING(x) BENCH_STRING_OF(x)
#define BENCH_STRING_OF(x) #x

extern const char octaveFunctionName[] = BENCH_STRING(BENCH_OCT_ENTRY);

DEFUN_DLD(BENCH_OCT_NAME, args, nargout, "") { return callMexFunction(args, nargout); }
