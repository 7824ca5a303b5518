// SPDX-License-Identifier: BSD-3-Clause
// floorMEX(X): a copy of X in a new matrix. The least a function that returns a matrix of
// its input's size has to pay in the host: create the output, write all of it.
#include "mexapi.h"

#include <cstring>

extern "C" void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    if (nrhs < 1) {
        mexErrMsgTxt("floorMEX needs one input.");
        return;
    }
    const size_t rows = mxGetM(prhs[0]);
    const size_t cols = mxGetN(prhs[0]);
    plhs[0] = createDoubleMatrix((int32_t)rows, (int32_t)cols);
    std::memcpy(mxGetPr(plhs[0]), mxGetPr(prhs[0]), rows * cols * sizeof(double));
}
