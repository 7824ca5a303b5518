// SPDX-License-Identifier: BSD-3-Clause
/*
 * The host calls of mexapi.h on Octave's own arrays, for a function's .oct.
 *
 * An input is the caller's octave_value, read in place: mxGetPr hands over the doubles of
 * the value itself (a range or a diagonal matrix is made full once, as it has no such
 * data). An output is an array of zeros that the layer creates (octave_output.cpp: a large
 * one in memory that can take huge pages); the entry point writes into it, and it is handed
 * back as the function's value, never copied. Each rule follows Octave's MEX interface:
 * what counts as numeric or logical, what mxGetScalar reads of each class, the sizes of
 * empty and N-D arrays (the columns fold every dimension after the first), and the error's
 * "name: " in front of the message.
 *
 * The entry point stores every matrix it creates in its output slot at once, so the slots
 * hold everything there is to hand back, or to free when mexErrMsgTxt ends the call.
 */
#include "octave_host.h"
#include "octave_output.h"

#include <cstdarg>
#include <new>

// Octave's headers declare a class mxArray of their own MEX interface; ours is another
// type, so this file calls it by its tag alone, mxArray_tag.
#define mxArray mxArray_tag
#include "mexapi.h"
#undef mxArray

struct mxArray_tag {
    const octave_value* input; // an input: the caller's value; null for a created matrix
    NDArray doubles;           // a created matrix, or an input's doubles once asked for
    bool hasDoubles;
};

extern "C" {

size_t mxGetM(const mxArray_tag* array)
{
    if (array->input == nullptr) {
        return (size_t)array->doubles.rows();
    }
    return (size_t)array->input->dims()(0);
}

size_t mxGetN(const mxArray_tag* array)
{
    const dim_vector dims = array->input == nullptr ? array->doubles.dims() : array->input->dims();
    size_t columns = 1;
    for (int k = 1; k < dims.ndims(); ++k) {
        columns *= (size_t)dims(k);
    }
    return columns;
}

double* mxGetPr(const mxArray_tag* array)
{
    mxArray_tag* own = const_cast<mxArray_tag*>(array);
    if (!own->hasDoubles) {
        // The entry points ask only real, full double arrays for their data: a double
        // matrix shares its storage, so nothing is copied.
        own->doubles = own->input->array_value();
        own->hasDoubles = true;
    }
    if (own->input == nullptr) {
        return own->doubles.fortran_vec(); // the only reference: no copy on write
    }
    return const_cast<double*>(own->doubles.data());
}

double mxGetScalar(const mxArray_tag* array)
{
    const octave_value& value = *array->input;
    if (!value.issparse()) {
        // The first element, its real part, converted to double, with no warning.
        return value.scalar_value(true);
    }
    // A sparse array: its first stored element, 0 when none is stored.
    if (value.islogical()) {
        const SparseBoolMatrix m = value.sparse_bool_matrix_value();
        return m.nnz() > 0 ? (double)m.data(0) : 0.0;
    }
    if (value.iscomplex()) {
        const SparseComplexMatrix m = value.sparse_complex_matrix_value();
        return m.nnz() > 0 ? m.data(0).real() : 0.0;
    }
    const SparseMatrix m = value.sparse_matrix_value();
    return m.nnz() > 0 ? m.data(0) : 0.0;
}

bool mxIsNumeric(const mxArray_tag* array)
{
    return array->input == nullptr || array->input->isnumeric();
}

bool mxIsLogical(const mxArray_tag* array)
{
    return array->input != nullptr && array->input->islogical();
}

bool mxIsComplex(const mxArray_tag* array)
{
    return array->input != nullptr && array->input->iscomplex();
}

bool mxIsSparse(const mxArray_tag* array)
{
    return array->input != nullptr && array->input->issparse();
}

bool mxIsDouble(const mxArray_tag* array)
{
    return array->input == nullptr || array->input->is_double_type();
}

mxArray_tag* mxCreateDoubleMatrix(mexapi_size rows, mexapi_size cols, int /* real */)
{
    // A matrix the memory cannot hold ends the call with the error Octave's MEX interface
    // raises for it. The entry points pass counts below 2^31, so the size in bytes cannot
    // overflow.
    try {
        return new mxArray_tag{nullptr, createOutput((octave_idx_type)rows, (octave_idx_type)cols),
                               true};
    } catch (const std::bad_alloc&) {
        error("%s: failed to allocate %llu bytes of memory", octaveFunctionName,
              (unsigned long long)rows * (unsigned long long)cols * sizeof(double));
    }
}

int mexPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = octave::vformat(octave_stdout, format, args);
    va_end(args);
    return written;
}

void mexErrMsgTxt(const char* message) { error("%s: %s", octaveFunctionName, message); }

} /* extern "C" */

octave_value_list callMexFunction(const octave_value_list& args, int nargout)
{
    // As Octave's MEX interface: one output slot even when no output is requested.
    // The slots live on the stack up to 8 a side, which holds every call the entry points
    // take (5 inputs and 2 outputs at most), so that an ordinary call allocates nothing but
    // its outputs and its error path has nothing more to free; a longer argument list, which
    // Octave passes whole and the entry point answers with its usage text or an error, takes
    // its slots from the heap.
    enum { slotsOnStack = 8 };
    const int nrhs = args.length();
    const int nlhs = nargout;
    const int slots = nlhs > 1 ? nlhs : 1;

    mxArray_tag inputsOnStack[slotsOnStack];
    const mxArray_tag* pointersOnStack[slotsOnStack];
    mxArray_tag* outputsOnStack[slotsOnStack];
    mxArray_tag* inputs = nrhs <= slotsOnStack ? inputsOnStack : new mxArray_tag[nrhs];
    const mxArray_tag** prhs = nrhs <= slotsOnStack ? pointersOnStack
                                                    : new const mxArray_tag*[nrhs];
    mxArray_tag** plhs = slots <= slotsOnStack ? outputsOnStack : new mxArray_tag*[slots];
    for (int i = 0; i < nrhs; ++i) {
        inputs[i].input = &args(i);
        inputs[i].hasDoubles = false;
        prhs[i] = &inputs[i];
    }
    for (int i = 0; i < slots; ++i) {
        plhs[i] = nullptr;
    }
    // The slot arrays taken from the heap, on either way out.
    const auto freeSlots = [&]() {
        if (nrhs > slotsOnStack) {
            delete[] inputs;
            delete[] prhs;
        }
        if (slots > slotsOnStack) {
            delete[] plhs;
        }
    };

    try {
        mexFunction(nlhs, plhs, nrhs, prhs);
    } catch (...) {
        // mexErrMsgTxt's error, or Octave's own (a matrix too large to create): the
        // created outputs are freed below, and the error goes on to the caller.
        for (int i = 0; i < slots; ++i) {
            delete plhs[i];
        }
        freeSlots();
        throw;
    }
    // Every slot comes back, an unset one as an undefined value (brastelMEX's usage path):
    // Octave then says what it says for a .mex.
    octave_value_list retval(slots);
    for (int i = 0; i < slots; ++i) {
        if (plhs[i] != nullptr) {
            retval(i) = octave_value(plhs[i]->doubles);
            delete plhs[i]; // drops the second reference: the value owns the data alone
        }
    }
    freeSlots();
    return retval;
}
