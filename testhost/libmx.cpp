/*
 * The array half of our test host. Arrays are real or complex, full or sparse, of a few
 * classes; their data is stored the way a host stores it, so a deliverable that read a
 * non-double array as doubles would read past its end (and the sanitizer runs catch it).
 *
 * A call that ends through mexErrMsgTxt unwinds back to mxhostRun. On 32-bit Windows a C++
 * exception cannot cross the DLL boundary, so there the call ends with longjmp instead.
 */
#define MXHOST_BUILDING 1
#include "mxhost.h"

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(_WIN32) && !defined(_WIN64)
#define MXHOST_LONGJMP 1
#endif

struct mxArray_tag {
    int cls;
    bool complex;
    bool sparse;
    size_t rows;
    size_t cols;
    void* re;
    void* im;
};

namespace {

// The transcript of the call in progress. The host runs one call at a time.
struct Transcript {
    std::string printed;
    std::string error;
    std::string calls;
    int created = 0;
#if MXHOST_LONGJMP
    std::jmp_buf exit;
#endif
};

Transcript& transcript()
{
    static Transcript t;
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
    default: return 1;
    }
}

void store(int cls, void* data, size_t i, double v)
{
    switch (cls) {
    case MXHOST_DOUBLE: static_cast<double*>(data)[i] = v; break;
    case MXHOST_SINGLE: static_cast<float*>(data)[i] = static_cast<float>(v); break;
    case MXHOST_INT32: static_cast<int32_t*>(data)[i] = static_cast<int32_t>(v); break;
    case MXHOST_CHAR: static_cast<uint16_t*>(data)[i] = static_cast<uint16_t>(v); break;
    default: static_cast<uint8_t*>(data)[i] = static_cast<uint8_t>(v); break;
    }
}

double load(int cls, const void* data, size_t i)
{
    switch (cls) {
    case MXHOST_DOUBLE: return static_cast<const double*>(data)[i];
    case MXHOST_SINGLE: return static_cast<const float*>(data)[i];
    case MXHOST_INT32: return static_cast<const int32_t*>(data)[i];
    case MXHOST_CHAR: return static_cast<const uint16_t*>(data)[i];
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

// A host refuses sizes it cannot hold by ending the call with an error.
mxArray* createDouble(int64_t rows, int64_t cols, int complexity)
{
    if (rows < 0 || cols < 0 || (cols != 0 && rows > (int64_t)(SIZE_MAX / 8) / cols)) {
        mxhostFail("Requested array size is negative or too large.");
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
    mxArray* array = new mxArray_tag{cls, complex != 0, sparse != 0, rows, cols, nullptr, nullptr};
    const size_t count = rows * cols;
    array->re = allocate(count, cls);
    if (complex) {
        array->im = allocate(count, cls);
    }
    if (values && cls == MXHOST_DOUBLE) {
        std::memcpy(array->re, values, count * sizeof(double));  // every bit, NaN payloads too
    } else if (values) {
        for (size_t i = 0; i < count; ++i) {
            store(cls, array->re, i, values[i]);
        }
    }
    return array;
}

MXHOST_API void mxDestroyArray(mxArray* array)
{
    if (array) {
        std::free(array->re);
        std::free(array->im);
        delete array;
    }
}

MXHOST_API int mxhostRun(MexFunction fn, int nlhs, mxArray* plhs[], int nrhs,
                         const mxArray* prhs[])
{
    Transcript& t = transcript();
    t.printed.clear();
    t.error.clear();
    t.calls.clear();
    t.created = 0;
#if MXHOST_LONGJMP
    if (setjmp(t.exit) != 0) {
        return 1;
    }
    fn(nlhs, plhs, nrhs, prhs);
    return 0;
#else
    try {
        fn(nlhs, plhs, nrhs, prhs);
    } catch (const CallEnded&) {
        return 1;
    }
    return 0;
#endif
}

MXHOST_API const char* mxhostPrinted(void) { return transcript().printed.c_str(); }
MXHOST_API const char* mxhostError(void) { return transcript().error.c_str(); }
MXHOST_API const char* mxhostCalls(void) { return transcript().calls.c_str(); }
MXHOST_API int mxhostCreatedCount(void) { return transcript().created; }

MXHOST_API void mxhostPrint(const char* text) { transcript().printed += text; }

MXHOST_API void mxhostFail(const char* message)
{
    Transcript& t = transcript();
    t.error = message;
#if MXHOST_LONGJMP
    std::longjmp(t.exit, 1);
#else
    throw CallEnded{};
#endif
}

// The host calls a deliverable may make.

MXHOST_API size_t mxGetM(const mxArray* a) { logCall("mxGetM"); return a->rows; }
MXHOST_API size_t mxGetN(const mxArray* a) { logCall("mxGetN"); return a->cols; }
MXHOST_API double* mxGetPr(const mxArray* a)
{
    logCall("mxGetPr");
    return static_cast<double*>(a->re);
}
MXHOST_API double mxGetScalar(const mxArray* a)
{
    logCall("mxGetScalar");
    return a->rows * a->cols == 0 ? 0.0 : load(a->cls, a->re, 0);
}
MXHOST_API bool mxIsNumeric(const mxArray* a)
{
    logCall("mxIsNumeric");
    return a->cls == MXHOST_DOUBLE || a->cls == MXHOST_SINGLE || a->cls == MXHOST_INT32 ||
           a->cls == MXHOST_UINT8;
}
MXHOST_API bool mxIsComplex(const mxArray* a) { logCall("mxIsComplex"); return a->complex; }
MXHOST_API bool mxIsSparse(const mxArray* a) { logCall("mxIsSparse"); return a->sparse; }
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
