// SPDX-License-Identifier: BSD-3-Clause
/*
 * The host interface of the MEX functions: the few mx and mex calls they make.
 *
 * This is the one place that knows which build it is. Two ways in:
 *
 *  - Our own build defines MEXAPI_OWN_DECLARATIONS and gets the declarations below,
 *    written for exactly the calls the functions use. Nothing here includes a C or C++
 *    library header beyond the compiler's own stdint.h and stddef.h, so the same code
 *    builds for a target that has no system headers at all.
 *  - Any other build (Octave's `mkoctfile --mex`, MATLAB's `mex`) gets the host's own
 *    mex.h, and the host decides the names and widths.
 *
 * Matrix creation is the one call whose name and size width differ between builds:
 *
 *   64-bit Windows, macOS on ARM      mxCreateDoubleMatrix_730   64-bit sizes
 *   64-bit Linux (and the 64-bit ARM  mxCreateDoubleMatrix       64-bit sizes, bound at
 *   Linux test build)                                            libmx version v7.3 by the
 *                                                                link (see mexapi/libmx.map)
 *   32-bit Windows and Linux, macOS   mxCreateDoubleMatrix_700   32-bit sizes
 *   on Intel
 *
 * The functions call createDoubleMatrix() below and never name a variant themselves.
 */
#ifndef MEXAPI_MEXAPI_H
#define MEXAPI_MEXAPI_H

#include <stddef.h>
#include <stdint.h>

/* mexFunction is the one symbol a deliverable exports (on Apple silicon, with
   mexfilerequiredapiversion). */
#if defined(_WIN32)
#define MEXAPI_EXPORT __declspec(dllexport)
#else
#define MEXAPI_EXPORT __attribute__((visibility("default")))
#endif

#if defined(MEXAPI_OWN_DECLARATIONS)

#if defined(_WIN64) || (defined(__APPLE__) && defined(__aarch64__))
#define MEXAPI_CREATE_730 1
#elif defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
#define MEXAPI_CREATE_V73 1
#elif defined(_WIN32) || defined(__linux__) || defined(__APPLE__)
#define MEXAPI_CREATE_700 1
#else
#error "no matrix-creation call is known for this target"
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

#if MEXAPI_CREATE_730
mxArray* mxCreateDoubleMatrix_730(size_t rows, size_t cols, int complexity);
#elif MEXAPI_CREATE_V73
mxArray* mxCreateDoubleMatrix(size_t rows, size_t cols, int complexity);
#else
mxArray* mxCreateDoubleMatrix_700(int rows, int cols, int complexity);
#endif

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

/* A new real, zero-filled double matrix. Counts are widened with their sign where the
   call takes 64-bit sizes, so a negative count reaches the host as a negative size. */
static inline mxArray* createDoubleMatrix(int32_t rows, int32_t cols)
{
#if MEXAPI_CREATE_730
    return mxCreateDoubleMatrix_730((size_t)(int64_t)rows, (size_t)(int64_t)cols, 0);
#elif MEXAPI_CREATE_V73
    return mxCreateDoubleMatrix((size_t)(int64_t)rows, (size_t)(int64_t)cols, 0);
#else
    return mxCreateDoubleMatrix_700(rows, cols, 0);
#endif
}

#else /* a host's own mex.h */

#include <mex.h>

static inline mxArray* createDoubleMatrix(int32_t rows, int32_t cols)
{
    return mxCreateDoubleMatrix((mwSize)(int64_t)rows, (mwSize)(int64_t)cols, mxREAL);
}

#endif

#endif
