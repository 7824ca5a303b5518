// SPDX-License-Identifier: BSD-3-Clause
/*
 * brastelMEX: frames = brastelMEX(input,blockSize,hopSize,window,nFrames)
 *
 * A wrongly formed call (fewer than five inputs, more than one output, a signal of more
 * than one column) gets the usage text and a normal return. Otherwise the signal must be
 * real double data, blockSize, hopSize and nFrames numbers (numeric or logical, not empty),
 * blockSize and nFrames counts from 0 to 2147483647 once truncated (each refused with the
 * message of its parameter and cause), the frames must lie inside the signal and the window
 * must cover a frame; the output is created in slot 0 before frameSignal fills it.
 */
#include "frame_signal.h"
#include "mexapi.h"
#include "mexhelpers.h"

static void usage()
{
    static const char* const lines[] = {
#include "brastel_usage.inc"
    };
    printUsage(lines, sizeof lines / sizeof lines[0]);
}

// The messages, each a constant named by its id (brastel_messages.inc).
namespace message {
#define MESSAGE(id, text) const char* const id = text;
#include "brastel_messages.inc"
#undef MESSAGE
} // namespace message

/* The message for a size that truncates to no count from 0 to 2147483647, by its cause:
   value (as read) not finite, negative, or beyond 2147483647; written into buffer. */
static const char* outOfRange(char* buffer, size_t capacity, double value, const char* notFinite,
                              const char* negative, const char* tooLarge)
{
    const char* text = value - value != 0 ? notFinite : value < 0 ? negative : tooLarge;
    return messageWithValue(buffer, capacity, text, value);
}

extern "C" MEXAPI_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                          const mxArray* prhs[])
{
    // In this order: the column count is asked only of a call with five inputs and at most
    // one output, and as a 32-bit count on every build.
    if (nrhs < 5 || nlhs > 1 || (int32_t)mxGetN(prhs[0]) > 1) {
        usage();
        return;
    }
    if (!isRealDouble(prhs[0])) {
        mexErrMsgTxt(message::notRealSignal);
        return;
    }

    const double* input = mxGetPr(prhs[0]);
    // Each scalar parameter must be a number the host can read, checked as it is read, in
    // the order blockSize, hopSize, nFrames; the doubles read are kept for the messages that
    // say what is wrong with a size.
    int32_t blockSize = 0;
    int32_t hopSize = 0;
    int32_t nFrames = 0;
    double blockSizeRead = 0;
    double hopSizeRead = 0;
    double nFramesRead = 0;
    if (!readScalarParameterAndValue(prhs[1], message::blockSizeNotNumber, &blockSize,
                                     &blockSizeRead) ||
        !readScalarParameterAndValue(prhs[2], message::hopSizeNotNumber, &hopSize, &hopSizeRead) ||
        !readScalarParameterAndValue(prhs[4], message::nFramesNotNumber, &nFrames,
                                     &nFramesRead)) {
        return;
    }
    // Only real double data is asked for its data: a host may have none to hand over for
    // another kind of array (Octave ends the whole session on mxGetPr of a function handle
    // or an object). The window is not needed when no element is computed.
    const bool windowIsDouble = isRealDouble(prhs[3]);
    const double* window = windowIsDouble ? mxGetPr(prhs[3]) : nullptr;

    // A negative size (NaN, the infinities and out-of-range values give INT32_MIN) would
    // reach matrix creation widened with its sign, where a host may try to allocate a huge
    // matrix before it gives up: refuse it before anything is created, on every build,
    // blockSize first.
    char text[200];
    if (blockSize < 0) {
        mexErrMsgTxt(outOfRange(text, sizeof text, blockSizeRead, message::blockSizeNotFinite,
                                message::blockSizeNegative, message::blockSizeTooLarge));
        return;
    }
    if (nFrames < 0) {
        mexErrMsgTxt(outOfRange(text, sizeof text, nFramesRead, message::nFramesNotFinite,
                                message::nFramesNegative, message::nFramesTooLarge));
        return;
    }

    // Every sample frameSignal reads must be there.
    if (blockSize > 0 && nFrames > 0) {
        if (nFrames >= 2 && hopSize < 0) {
            mexErrMsgTxt(outOfRange(text, sizeof text, hopSizeRead, message::hopSizeNotFinite,
                                    message::negativeHop, message::hopSizeTooLarge));
            return;
        }
        const int64_t needed = (int64_t)(nFrames - 1) * hopSize + blockSize;
        const uint64_t holds = elementCount(prhs[0]);
        if ((uint64_t)needed > holds) {
            const uint64_t numbers[2] = {holds, (uint64_t)needed};
            mexErrMsgTxt(messageWithNumbers(text, sizeof text, message::signalTooShort, numbers, 2));
            return;
        }
        if (!windowIsDouble || elementCount(prhs[3]) < (uint64_t)blockSize) {
            mexErrMsgTxt(message::windowTooShort);
            return;
        }
    }

    plhs[0] = createDoubleMatrix(blockSize, nFrames);
    frameSignal(input, blockSize, hopSize, window, nFrames, mxGetPr(plhs[0]));
}
