// SPDX-License-Identifier: BSD-3-Clause
/*
 * Our own stand-in for the host's libmx and libmex: just enough of a MEX host to load a
 * built deliverable and call it, plus the test-only calls (prefix mxhost) that build
 * argument lists, run a call and report what the call did.
 */
#ifndef TESTHOST_MXHOST_H
#define TESTHOST_MXHOST_H

#include <stddef.h>

#if defined(_WIN32)
#if defined(MXHOST_BUILDING)
#define MXHOST_API __declspec(dllexport)
#else
#define MXHOST_API __declspec(dllimport)
#endif
#else
#define MXHOST_API __attribute__((visibility("default")))
#endif

extern "C" {

typedef struct mxArray_tag mxArray;
typedef void (*MexFunction)(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

enum MxhostClass {
    MXHOST_DOUBLE,
    MXHOST_SINGLE,
    MXHOST_INT32,
    MXHOST_UINT8,
    MXHOST_LOGICAL,
    MXHOST_CHAR,
    MXHOST_INT8,
    MXHOST_INT16,
    MXHOST_INT64,
    MXHOST_UINT16,
    MXHOST_UINT32,
    MXHOST_UINT64,
    /* An array of no numeric class (a cell, a struct, a function handle, an object): it has
       no data a MEX function may read. Asked for its data (mxGetPr), a host has none to
       give; Octave aborts the whole session, and so does this host. Its scalar value is 0.
       The case table exports it as a cell; MXHOST_STRUCT is the same array, exported as a
       struct. */
    MXHOST_OPAQUE,
    MXHOST_STRUCT,
};

/* An array of the given class and shape whose real part holds values (rows * cols of
   them, converted to the class; null leaves zeros). A complex array gets a zero imaginary
   part. A sparse one stores only its nonzero elements, in column-major order, as a host
   does: its data holds exactly that many values (none for an all-zero array). Every data
   buffer holds exactly what the class and size hold, and an empty one is null. */
MXHOST_API mxArray* mxhostCreate(int cls, size_t rows, size_t cols, int complex, int sparse,
                                 const double* values);
MXHOST_API void mxDestroyArray(mxArray* array);

/* The largest matrix, in bytes, that creation hands out on this thread; a larger request
   ends the call with an error, as a host short of memory does. The default refuses only
   what no address space can hold. */
MXHOST_API void mxhostSetCreateLimit(size_t bytes);

/* Calls fn with the argument lists; returns 1 when the call ended through mexErrMsgTxt (or
   a creation the host refused), 0 when it returned. Each call starts a fresh transcript.
   Each thread has its own transcript, so several threads may run calls at once. */
MXHOST_API int mxhostRun(MexFunction fn, int nlhs, mxArray* plhs[], int nrhs,
                         const mxArray* prhs[]);
/* From now on, a call on this thread that ends through mexErrMsgTxt (or a refused
   creation) jumps back to mxhostRun with longjmp instead of unwinding with a C++ exception:
   for code whose frames the unwinder cannot read (a macOS bundle run here). 32-bit Windows
   always ends calls this way. */
MXHOST_API void mxhostEndCallsByJump(int jump);
/* What the last call printed, the message it ended with, the host calls it made (names
   separated by spaces) and how many matrices it created. */
MXHOST_API const char* mxhostPrinted(void);
MXHOST_API const char* mxhostError(void);
MXHOST_API const char* mxhostCalls(void);
MXHOST_API int mxhostCreatedCount(void);

/* The host calls a deliverable makes (see mexapi/mexapi.h), here for the runners too. */
MXHOST_API size_t mxGetM(const mxArray* array);
MXHOST_API size_t mxGetN(const mxArray* array);
MXHOST_API double* mxGetPr(const mxArray* array);

/* Used by libmex. */
MXHOST_API void mxhostPrint(const char* text);
MXHOST_API void mxhostFail(const char* message);

} /* extern "C" */

#endif
