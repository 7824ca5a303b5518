// SPDX-License-Identifier: BSD-3-Clause
/*
 * quenlatMEX: [out,scale] = quenlatMEX(input,normFlag)
 *
 * Checks the argument counts, creates the outputs and hands the data to
 * normalizeChannels. out is stored in slot 0 before the mode is read (and normFlag checked
 * for being a number); scale is created only once the mode is accepted, and only when two
 * outputs are requested.
 */
#include "mexapi.h"
#include "mexhelpers.h"
#include "normalize_channels.h"

static void usage()
{
    static const char* const lines[] = {
#include "quenlat_usage.inc"
    };
    printUsage(lines, sizeof lines / sizeof lines[0]);
}

// The messages, each a constant named by its id (quenlat_messages.inc).
namespace message {
#define MESSAGE(id, text) const char* const id = text;
#include "quenlat_messages.inc"
#undef MESSAGE
} // namespace message

// The argument slots: inputs (prhs) and outputs (plhs). A call passes at most IN_END inputs
// (the first is required) and asks for at most OUT_END outputs.
enum { IN_INPUT, IN_NORMFLAG, IN_END };
enum { OUT_NORMALIZED, OUT_SCALE, OUT_END };

extern "C" MEXAPI_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                          const mxArray* prhs[])
{
    if (nrhs <= IN_INPUT) {
        usage();
        mexErrMsgTxt(message::notEnoughInputs);
        return;
    }
    if (nrhs > IN_END) {
        usage();
        mexErrMsgTxt(message::tooManyInputs);
        return;
    }
    if (nlhs > OUT_END) {
        usage();
        mexErrMsgTxt(message::tooManyOutputs);
        return;
    }

    // Any other class, complex or sparse data would be read as doubles that are not there.
    const mxArray* input = prhs[IN_INPUT];
    if (!isRealDouble(input)) {
        mexErrMsgTxt(message::notRealDouble);
        return;
    }

    // The counts are held in 32 bits; a larger one would be silently truncated.
    const size_t rows = mxGetM(input);
    const size_t cols = mxGetN(input);
    if ((uint64_t)rows > INT32_MAX || (uint64_t)cols > INT32_MAX) {
        mexErrMsgTxt(message::tooLarge);
        return;
    }
    const int32_t nSamples = (int32_t)rows;
    const int32_t nChannels = (int32_t)cols;
    const double* data = mxGetPr(input);

    // out before normFlag: the host can see this order. A call refused for its normFlag has
    // already created out (all zeros) and stored it in slot 0, and asks for out's data before
    // it reads the flag. The case rows flagRejected and flagNotRead
    // (src/selfcheck/quenlat_cases.cpp) pin both, call by call; keep the order.
    plhs[OUT_NORMALIZED] = createDoubleMatrix(nSamples, nChannels);
    double* out = mxGetPr(plhs[OUT_NORMALIZED]);

    int32_t normFlag = 3;
    if (nrhs > IN_NORMFLAG) {
        if (!readScalarParameter(prhs[IN_NORMFLAG], message::flagNotNumber, &normFlag)) {
            return;
        }
        if (normFlag < 0 || normFlag > 3) {
            mexErrMsgTxt(message::invalidFlag);
            return;
        }
    }

    double* scale = nullptr;
    if (nlhs > OUT_SCALE) {
        plhs[OUT_SCALE] = createDoubleMatrix(normFlag == 3 ? 2 : 1, nChannels);
        scale = mxGetPr(plhs[OUT_SCALE]);
    }

    normalizeChannels(data, nSamples, nChannels, normFlag, out, scale);
}
