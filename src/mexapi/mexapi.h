// SPDX-License-Identifier: BSD-3-Clause
/*
 * The host interface of the MEX functions: the few mx and mex calls they make.
 *
 * Three ways in:
 *
 *  - Our own build defines MEXAPI_OWN_DECLARATIONS and gets the declarations below,
 *    written for exactly the calls the functions use. Nothing here includes a C or C++
 *    library header beyond the compiler's own stdint.h and stddef.h, so the same code
 *    builds for a target that has no system headers at all.
 *  - The Octave build of a .oct defines MEXAPI_OCTAVE: our declarations, implemented by
 *    its host layer on Octave's own arrays (src/octave/, which holds its creation header).
 *  - Any other build (Octave's `mkoctfile --mex`, MATLAB's `mex`) gets the host's own
 *    mex.h, and the host decides the names and widths.
 *
 * Matrix creation is the one call whose name and size width differ between platforms. Our
 * own build declares it from the host-call list (host_calls.txt), which names each
 * platform's: the build writes the declaration for its platform into mexapi_creation.h in
 * its own folder and puts that folder on the include path (cmake/Mex.cmake, mex_own_api).
 * That header is not shipped, and need not be: the sources users build with their own mex
 * or mkoctfile --mex (the toolbox archive, the Octave package, a clone) take the host's
 * mex.h, on every platform, and never read it.
 *
 * The functions call createDoubleMatrix() below and never name a variant themselves.
 */
#ifndef MEXAPI_MEXAPI_H
#define MEXAPI_MEXAPI_H

#include <stddef.h>
#include <stdint.h>

/* The Octave build (src/octave/) takes our own declarations too, and its host calls come
   from its own host layer; mexFunction and the host calls stay inside the .oct, which
   exports only the function Octave looks up (two .oct files loaded in one session, and
   Octave's own MEX interface, then never meet). */
#if defined(MEXAPI_OCTAVE)
#define MEXAPI_OWN_DECLARATIONS
#endif

/* mexFunction is the one symbol a deliverable exports (on Apple silicon, with
   mexfilerequiredapiversion). */
#if defined(MEXAPI_OCTAVE)
#define MEXAPI_EXPORT __attribute__((visibility("hidden")))
#elif defined(_WIN32)
#define MEXAPI_EXPORT __declspec(dllexport)
#else
#define MEXAPI_EXPORT __attribute__((visibility("default")))
#endif

#if defined(MEXAPI_OWN_DECLARATIONS)

#if defined(MEXAPI_OCTAVE)
#pragma GCC visibility push(hidden)
#endif
extern "C" {

typedef struct mxArray_tag mxArray;

/* Host matrices: sizes come back in the pointer-wide size type on every build. */
size_t mxGetM(const mxArray* array);
size_t mxGetN(const mxArray* array);
double* mxGetPr(const mxArray* array);
double mxGetScalar(const mxArray* array);
bool mxIsNumeric(const mxArray* array);
bool mxIsLogical(const mxArray* array);
bool mxIsComplex(const mxArray* array);
bool mxIsSparse(const mxArray* array);
bool mxIsDouble(const mxArray* array);

/* This platform's matrix creation, MEXAPI_CREATE, with its size type mexapi_size and the
   signed type of that width, mexapi_signed_size. */
#include "mexapi_creation.h"

/* The host's console and its error channel; mexErrMsgTxt does not come back. */
int mexPrintf(const char* format, ...);
void mexErrMsgTxt(const char* message);

MEXAPI_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

#if defined(__APPLE__) && defined(__aarch64__)
/* The release that built the file and the interface version of its calls (apiversion.cpp). */
MEXAPI_EXPORT void mexfilerequiredapiversion(unsigned int* builtByRelease,
                                             unsigned int* targetApiVersion);
#endif

} /* extern "C" */
#if defined(MEXAPI_OCTAVE)
#pragma GCC visibility pop
#endif

/* A new real, zero-filled double matrix. Counts are widened with their sign where the
   call takes 64-bit sizes, so a negative count reaches the host as a negative size. */
static inline mxArray* createDoubleMatrix(int32_t rows, int32_t cols)
{
    return MEXAPI_CREATE((mexapi_size)(mexapi_signed_size)rows,
                         (mexapi_size)(mexapi_signed_size)cols, 0);
}

#else /* a host's own mex.h */

#include <mex.h>

static inline mxArray* createDoubleMatrix(int32_t rows, int32_t cols)
{
    return mxCreateDoubleMatrix((mwSize)(int64_t)rows, (mwSize)(int64_t)cols, mxREAL);
}

#endif

#endif
