// SPDX-License-Identifier: BSD-3-Clause
// libmx of the benchmark host (see benchhost.h).
#include "benchhost.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Matrix calls answered with small records that point at memory the caller owns. benchSetOutputs
// must come first; mxCreateDoubleMatrix then hands out the prepared buffers in turn, and
// benchResetOutputs rewinds to the first so that repeated calls reuse them.
struct mxArray_tag {
    size_t rows;
    size_t cols;
    double* data;
    double scalar;
};

namespace {

// The benchmark is the only caller and runs one call at a time.
struct Outputs {
    double* const* buffers = nullptr;
    const size_t* capacities = nullptr;
    int count = 0;
    int next = 0;
    mxArray arrays[8];
};

Outputs& outputs()
{
    static Outputs o;
    return o;
}

} // namespace

extern "C" {

mxArray* benchMatrix(size_t rows, size_t cols, double* data)
{
    // An empty matrix may have no data[0] to read, so its scalar is 0.
    return new mxArray{rows, cols, data, rows * cols > 0 ? data[0] : 0.0};
}

mxArray* benchScalar(double value)
{
    mxArray* a = new mxArray{1, 1, nullptr, value};
    // Points into the record itself, so a copied record would still refer to the original.
    a->data = &a->scalar;
    return a;
}

// Frees the record, not its data; created matrices live in static storage and must not come here.
void benchFree(mxArray* array) { delete array; }

void benchSetOutputs(double* const* buffers, const size_t* capacities, int count)
{
    Outputs& o = outputs();
    // Only the pointers are kept: both arrays must outlive the calls that create matrices.
    o.buffers = buffers;
    o.capacities = capacities;
    o.count = count;
    o.next = 0;
}

void benchResetOutputs() { outputs().next = 0; }

double* benchData(mxArray* array) { return array->data; }

size_t mxGetM(const mxArray* a) { return a->rows; }
size_t mxGetN(const mxArray* a) { return a->cols; }
double* mxGetPr(const mxArray* a) { return a->data; }
double mxGetScalar(const mxArray* a) { return a->scalar; }
bool mxIsNumeric(const mxArray*) { return true; }
bool mxIsLogical(const mxArray*) { return false; }
bool mxIsComplex(const mxArray*) { return false; }
bool mxIsSparse(const mxArray*) { return false; }
bool mxIsDouble(const mxArray*) { return true; }

mxArray* mxCreateDoubleMatrix(size_t rows, size_t cols, int)
{
    Outputs& o = outputs();
    // Capacities count doubles, so 16 x 3 needs 48; 8 is the length of arrays.
    if (o.next >= o.count || o.next >= 8 || rows * cols > o.capacities[o.next]) {
        std::fprintf(stderr, "bench host: no prepared buffer for a %zu x %zu matrix\n", rows, cols);
        std::abort();
    }
    mxArray* a = &o.arrays[o.next];
    *a = mxArray{rows, cols, o.buffers[o.next], 0.0};
    ++o.next;
    return a;
}
}
