// SPDX-License-Identifier: BSD-3-Clause
/*
 * The array half of our test host. Arrays are real or complex, full or sparse, of a few
 * classes; their data is stored the way a host stores it, in buffers of exactly the size
 * the class and the shape need (a sparse array only its nonzeros), so a deliverable that
 * read a non-double array as doubles, or past its elements, would read past the end of
 * its buffer (and the sanitizer runs catch it).
 *
 * A call that ends through mexErrMsgTxt unwinds back to mxhostRun. On 32-bit Windows a C++
 * exception cannot cross the DLL boundary, and the frames of a macOS bundle loaded here
 * carry no unwind data this unwinder reads, so there the call ends with longjmp instead.
 */
#define MXHOST_BUILDING 1
#include "mxhost.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#if defined(_WIN32) && !defined(_WIN64)
#define MXHOST_LONGJMP 1
#else
#define MXHOST_LONGJMP 0
#endif

struct mxArray_tag {
    int cls;
    bool complex;
    bool sparse;
    size_t rows;
    size_t cols;
    size_t stored; // elements held in re (and im): rows * cols, or a sparse one's nonzeros
    void* re;
    void* im;
    size_t* index; // sparse only: the column-major index of each stored element
};

namespace {

// The transcript of the call in progress on this thread. Each thread runs one call at a
// time, and calls on different threads share nothing.
struct Transcript {
    std::string printed;
    std::string error;
    std::string calls;
    int created = 0;
    size_t createLimit = SIZE_MAX; // bytes
    bool jump = MXHOST_LONGJMP != 0;
    std::jmp_buf exit;
};

Transcript& transcript()
{
    thread_local Transcript t;
    return t;
}

struct CallEnded {};

void logCall(const char* name)
{
    std::string& calls = transcript().calls;
    if (!calls.empty()) {
        calls += ' ';
    }
    calls += name;
}

size_t elementSize(int cls)
{
    switch (cls) {
    case MXHOST_DOUBLE: return 8;
    case MXHOST_SINGLE: return 4;
    case MXHOST_INT32: return 4;
    case MXHOST_CHAR: return 2;
    case MXHOST_INT16: return 2;
    case MXHOST_UINT16: return 2;
    case MXHOST_UINT32: return 4;
    case MXHOST_INT64: return 8;
    case MXHOST_UINT64: return 8;
    default: return 1;
    }
}

// An integer class holds a value truncated and saturated to its range; NaN becomes 0.
// (The limits as doubles round up where they are not exact, so a value below them fits.)
template <typename T>
T toInteger(double v)
{
    using limits = std::numeric_limits<T>;
    if (v != v) {
        return 0;
    }
    if (v <= static_cast<double>(limits::min())) {
        return limits::min();
    }
    if (v >= static_cast<double>(limits::max())) {
        return limits::max();
    }
    return static_cast<T>(v);
}

void store(int cls, void* data, size_t i, double v)
{
    switch (cls) {
    case MXHOST_DOUBLE: static_cast<double*>(data)[i] = v; break;
    case MXHOST_SINGLE: static_cast<float*>(data)[i] = static_cast<float>(v); break;
    case MXHOST_LOGICAL: static_cast<uint8_t*>(data)[i] = v != 0; break;
    case MXHOST_INT8: static_cast<int8_t*>(data)[i] = toInteger<int8_t>(v); break;
    case MXHOST_INT16: static_cast<int16_t*>(data)[i] = toInteger<int16_t>(v); break;
    case MXHOST_INT32: static_cast<int32_t*>(data)[i] = toInteger<int32_t>(v); break;
    case MXHOST_INT64: static_cast<int64_t*>(data)[i] = toInteger<int64_t>(v); break;
    case MXHOST_CHAR:
    case MXHOST_UINT16: static_cast<uint16_t*>(data)[i] = toInteger<uint16_t>(v); break;
    case MXHOST_UINT32: static_cast<uint32_t*>(data)[i] = toInteger<uint32_t>(v); break;
    case MXHOST_UINT64: static_cast<uint64_t*>(data)[i] = toInteger<uint64_t>(v); break;
    default: static_cast<uint8_t*>(data)[i] = toInteger<uint8_t>(v); break;
    }
}

double load(int cls, const void* data, size_t i)
{
    switch (cls) {
    case MXHOST_DOUBLE: return static_cast<const double*>(data)[i];
    case MXHOST_SINGLE: return static_cast<const float*>(data)[i];
    case MXHOST_INT32: return static_cast<const int32_t*>(data)[i];
    case MXHOST_CHAR: return static_cast<const uint16_t*>(data)[i];
    case MXHOST_INT8: return static_cast<const int8_t*>(data)[i];
    case MXHOST_INT16: return static_cast<const int16_t*>(data)[i];
    case MXHOST_UINT16: return static_cast<const uint16_t*>(data)[i];
    case MXHOST_UINT32: return static_cast<const uint32_t*>(data)[i];
    case MXHOST_INT64: return static_cast<double>(static_cast<const int64_t*>(data)[i]);
    case MXHOST_UINT64: return static_cast<double>(static_cast<const uint64_t*>(data)[i]);
    default: return static_cast<const uint8_t*>(data)[i];
    }
}

// Exactly the bytes the array holds; malloc(0) may return null, which is what a host
// hands out for empty data too.
void* allocate(size_t count, int cls)
{
    if (count == 0) {
        return nullptr;
    }
    return std::calloc(count, elementSize(cls));
}

// A value that the class holds as zero (0.5 in an integer class, say) is not stored in a
// sparse array.
bool storedAsZero(int cls, double v)
{
    unsigned char scratch[8];
    store(cls, scratch, 0, v);
    return load(cls, scratch, 0) == 0.0;
}

// A host refuses sizes it cannot hold by ending the call with an error.
mxArray* createDouble(int64_t rows, int64_t cols, int complexity)
{
    if (rows < 0 || cols < 0 || (cols != 0 && rows > (int64_t)(SIZE_MAX / 8) / cols)) {
        mxhostFail("Requested array size is negative or too large.");
        return nullptr;
    }
    if ((uint64_t)rows * (uint64_t)cols > transcript().createLimit / 8) {
        mxhostFail("Out of memory: the host has no room for the requested matrix.");
        return nullptr;
    }
    mxArray* array = mxhostCreate(MXHOST_DOUBLE, (size_t)rows, (size_t)cols, complexity != 0, 0,
                                  nullptr);
    transcript().created += 1;
    return array;
}

} // namespace

extern "C" {

MXHOST_API mxArray* mxhostCreate(int cls, size_t rows, size_t cols, int complex, int sparse,
                                 const double* values)
{
    if (cls == MXHOST_OPAQUE || cls == MXHOST_STRUCT) {
        return new mxArray_tag{cls, false, false, rows, cols, 0, nullptr, nullptr, nullptr};
    }
    mxArray* array = new mxArray_tag{cls, complex != 0, sparse != 0, rows,   cols,
                                     0,   nullptr,      nullptr,     nullptr};
    const size_t count = rows * cols;
    if (sparse) {
        // Only the nonzeros, in column-major order, each with its index.
        size_t nonzeros = 0;
        for (size_t i = 0; values && i < count; ++i) {
            nonzeros += storedAsZero(cls, values[i]) ? 0 : 1;
        }
        array->stored = nonzeros;
        array->re = allocate(nonzeros, cls);
        array->index = nonzeros ? static_cast<size_t*>(std::calloc(nonzeros, sizeof(size_t)))
                                : nullptr;
        size_t k = 0;
        for (size_t i = 0; k < nonzeros; ++i) {
            if (!storedAsZero(cls, values[i])) {
                array->index[k] = i;
                store(cls, array->re, k, values[i]);
                ++k;
            }
        }
    } else {
        array->stored = count;
        array->re = allocate(count, cls);
        if (values && cls == MXHOST_DOUBLE) {
            std::memcpy(array->re, values, count * sizeof(double)); // every bit, NaN payloads too
        } else if (values) {
            for (size_t i = 0; i < count; ++i) {
                store(cls, array->re, i, values[i]);
            }
        }
    }
    if (complex) {
        array->im = allocate(array->stored, cls);
    }
    return array;
}

MXHOST_API void mxDestroyArray(mxArray* array)
{
    if (array) {
        std::free(array->re);
        std::free(array->im);
        std::free(array->index);
        delete array;
    }
}

MXHOST_API void mxhostSetCreateLimit(size_t bytes) { transcript().createLimit = bytes; }

MXHOST_API int mxhostRun(MexFunction fn, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    Transcript& t = transcript();
    t.printed.clear();
    t.error.clear();
    t.calls.clear();
    t.created = 0;
    if (t.jump) {
        if (setjmp(t.exit) != 0) {
            return 1;
        }
        fn(nlhs, plhs, nrhs, prhs);
        return 0;
    }
    try {
        fn(nlhs, plhs, nrhs, prhs);
    } catch (const CallEnded&) {
        return 1;
    }
    return 0;
}

MXHOST_API void mxhostEndCallsByJump(int jump) { transcript().jump = jump != 0 || MXHOST_LONGJMP; }

MXHOST_API const char* mxhostPrinted(void) { return transcript().printed.c_str(); }
MXHOST_API const char* mxhostError(void) { return transcript().error.c_str(); }
MXHOST_API const char* mxhostCalls(void) { return transcript().calls.c_str(); }
MXHOST_API int mxhostCreatedCount(void) { return transcript().created; }

MXHOST_API void mxhostPrint(const char* text) { transcript().printed += text; }

MXHOST_API void mxhostFail(const char* message)
{
    Transcript& t = transcript();
    t.error = message;
    if (t.jump) {
        std::longjmp(t.exit, 1);
    }
    throw CallEnded{};
}

// The host calls a deliverable may make.

MXHOST_API size_t mxGetM(const mxArray* a)
{
    logCall("mxGetM");
    return a->rows;
}
MXHOST_API size_t mxGetN(const mxArray* a)
{
    logCall("mxGetN");
    return a->cols;
}
MXHOST_API double* mxGetPr(const mxArray* a)
{
    logCall("mxGetPr");
    if (a->cls == MXHOST_OPAQUE || a->cls == MXHOST_STRUCT) {
        std::fprintf(stderr, "host: mxGetPr of an array that holds no numeric data\n");
        std::abort();
    }
    return static_cast<double*>(a->re);
}
MXHOST_API double mxGetScalar(const mxArray* a)
{
    logCall("mxGetScalar");
    // The first element: an array of no numeric class stores none, a sparse array holds it
    // only when it is nonzero.
    if (a->stored == 0 || (a->sparse && a->index[0] != 0)) {
        return 0.0;
    }
    return load(a->cls, a->re, 0);
}
MXHOST_API bool mxIsNumeric(const mxArray* a)
{
    logCall("mxIsNumeric");
    return a->cls != MXHOST_LOGICAL && a->cls != MXHOST_CHAR && a->cls != MXHOST_OPAQUE &&
           a->cls != MXHOST_STRUCT;
}
MXHOST_API bool mxIsLogical(const mxArray* a)
{
    logCall("mxIsLogical");
    return a->cls == MXHOST_LOGICAL;
}
MXHOST_API bool mxIsComplex(const mxArray* a)
{
    logCall("mxIsComplex");
    return a->complex;
}
MXHOST_API bool mxIsSparse(const mxArray* a)
{
    logCall("mxIsSparse");
    return a->sparse;
}
MXHOST_API bool mxIsDouble(const mxArray* a)
{
    logCall("mxIsDouble");
    return a->cls == MXHOST_DOUBLE;
}

// Each build of a deliverable binds one of these (the Linux 64-bit one by version).
MXHOST_API mxArray* mxCreateDoubleMatrix(size_t rows, size_t cols, int complexity)
{
    logCall("mxCreateDoubleMatrix");
    return createDouble((int64_t)rows, (int64_t)cols, complexity);
}
MXHOST_API mxArray* mxCreateDoubleMatrix_730(size_t rows, size_t cols, int complexity)
{
    logCall("mxCreateDoubleMatrix_730");
    return createDouble((int64_t)rows, (int64_t)cols, complexity);
}
MXHOST_API mxArray* mxCreateDoubleMatrix_700(int rows, int cols, int complexity)
{
    logCall("mxCreateDoubleMatrix_700");
    return createDouble(rows, cols, complexity);
}

} // extern "C"
