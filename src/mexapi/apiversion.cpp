// SPDX-License-Identifier: BSD-3-Clause
/*
 * mexfilerequiredapiversion: on Apple silicon MATLAB asks every MEX file which release built
 * it and which interface its host calls belong to; MATLAB's own mex adds this function to each
 * file it builds there. Ours names R2023b, the first release that runs natively on Apple
 * silicon, and the 64-bit separate-complex interface (0x07300000) whose calls we bind
 * (mxCreateDoubleMatrix_730, see host_calls.txt). Only our own build of those files compiles this.
 */
#include "mexapi.h"

extern "C" MEXAPI_EXPORT void mexfilerequiredapiversion(unsigned int* builtByRelease,
                                                        unsigned int* targetApiVersion)
{
    *builtByRelease = 0x2023B;
    *targetApiVersion = 0x07300000;
}
