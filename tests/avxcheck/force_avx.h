// SPDX-License-Identifier: BSD-3-Clause
// Put in front of the normalization sources (-include) for a test build whose CPU check
// always says yes: the kernel choice is otherwise the shipped one, so on a processor
// without AVX this build must stop with an illegal instruction where the real one passes.
#define cpuHasAvx cpuHasAvxAsked
#include "../../src/simd/cpu_check.h"
#undef cpuHasAvx

static inline bool cpuHasAvx() { return true; }
