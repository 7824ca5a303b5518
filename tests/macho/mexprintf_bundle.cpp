// SPDX-License-Identifier: BSD-3-Clause
/*
 * A bundle of the tests' own: mexPrintf with arguments of every kind, as a deliverable never
 * calls it. On arm64 macOS each unnamed argument of a variadic call goes on the stack, so
 * only a host entry that reads them there prints mexprintf_expected.txt; more than eight
 * arguments, of both kinds, mixed, show that none is read from a register.
 */
#include "mexapi.h"

extern "C" MEXAPI_EXPORT void mexFunction(int, mxArray*[], int, const mxArray*[])
{
    mexPrintf("no arguments\n");
    mexPrintf("ints %d %i %u %x %X %o %hd %hhu\n", -42, 7, 4000000000u, 0xbeef, 0xCAFE, 8,
              (short)-3, (unsigned char)200);
    mexPrintf("wide %ld %lld %llu %zu %lx\n", -1234567890123L, 9007199254740993LL,
              18446744073709551615ULL, (size_t)123, 0x123456789abcdefUL);
    mexPrintf("doubles %f %.3f %10.4e %g %G %a %.17g\n", 1.5, -2.0 / 3.0, 6.02e23, 1e-300, 1e300,
              0.1, 0.1);
    mexPrintf("strings [%s] [%8s] [%-8s] [%.3s] %c%c 100%%\n", "toolbox", "right", "left",
              "truncated", 'o', 'k');
    mexPrintf("from the arguments [%*d] [%-*d] [%.*f]\n", 6, 42, 6, 42, 2, 3.14159);
    mexPrintf("mixed %d %.1f %d %.1f %d %.1f %d %.1f %d %.1f %s %d %.1f %d %.1f %d %.1f %d %.1f\n",
              1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, "middle", 6, 6.5, 7, 7.5, 8, 8.5, 9, 9.5);
}
