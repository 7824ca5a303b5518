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

// The argument slots: inputs (prhs) and outputs (plhs). A call needs the first IN_END inputs
// (any beyond are not read) and takes at most OUT_END outputs.
enum { IN_INPUT, IN_BLOCKSIZE, IN_HOPSIZE, IN_WINDOW, IN_NFRAMES, IN_END };
enum { OUT_FRAMES, OUT_END };

/* The message for a size that truncates to no count from 0 to 2147483647, by its cause:
   value (as read) not finite, negative, or beyond 2147483647; written into buffer. */
static const char* outOfRange(char* buffer, size_t capacity, double value, const char* notFinite,
                              const char* negative, const char* tooLarge)
{
    const char* text = isNotFinite(value) ? notFinite : value < 0 ? negative : tooLarge;
    return messageWithValue(buffer, capacity, text, value);
}

extern "C" MEXAPI_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                          const mxArray* prhs[])
{
    // In this order: the column count is asked only of a call with five inputs and at most
    // one output, and as a 32-bit count on every build. The host can see both. The rows
    // "four inputs" and "two outputs requested" (src/selfcheck/brastel_cases.cpp) pin that
    // mxGetN is not asked. A 64-bit host's count is cut to 32 bits here (modulo 2^32,
    // signed), so a 0 x 2^31 signal (negative), a 0 x 2^32 one (none) and a 0 x 2^32 + 1 one
    // (one column) pass the guard. No case row holds such a signal (a 32-bit host cannot),
    // so tests/octave/fallback_differential.m pins it against the M version, which counts
    // the same way (int32Count). Keep the cast.
    if (nrhs < IN_END || nlhs > OUT_END || (int32_t)mxGetN(prhs[IN_INPUT]) > 1) {
        usage();
        return;
    }
    if (!isRealDouble(prhs[IN_INPUT])) {
        mexErrMsgTxt(message::notRealSignal);
        return;
    }

    const double* input = mxGetPr(prhs[IN_INPUT]);
    // Each scalar parameter must be a number the host can read, checked as it is read, in
    // the order blockSize, hopSize, nFrames; the doubles read are kept for the messages that
    // say what is wrong with a size.
    int32_t blockSize = 0;
    int32_t hopSize = 0;
    int32_t nFrames = 0;
    double blockSizeRead = 0;
    double hopSizeRead = 0;
    double nFramesRead = 0;
    if (!readScalarParameterAndValue(prhs[IN_BLOCKSIZE], message::blockSizeNotNumber, &blockSize,
                                     &blockSizeRead) ||
        !readScalarParameterAndValue(prhs[IN_HOPSIZE], message::hopSizeNotNumber, &hopSize,
                                     &hopSizeRead) ||
        !readScalarParameterAndValue(prhs[IN_NFRAMES], message::nFramesNotNumber, &nFrames,
                                     &nFramesRead)) {
        return;
    }
    // Only real double data is asked for its data: a host may have none to hand over for
    // another kind of array (Octave ends the whole session on mxGetPr of a function handle
    // or an object). The window is not needed when no element is computed.
    const bool windowIsDouble = isRealDouble(prhs[IN_WINDOW]);
    const double* window = windowIsDouble ? mxGetPr(prhs[IN_WINDOW]) : nullptr;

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
        const uint64_t holds = elementCount(prhs[IN_INPUT]);
        if ((uint64_t)needed > holds) {
            const uint64_t numbers[2] = {holds, (uint64_t)needed};
            mexErrMsgTxt(
                messageWithNumbers(text, sizeof text, message::signalTooShort, numbers, 2));
            return;
        }
        if (!windowIsDouble || elementCount(prhs[IN_WINDOW]) < (uint64_t)blockSize) {
            mexErrMsgTxt(message::windowTooShort);
            return;
        }
    }

    plhs[OUT_FRAMES] = createDoubleMatrix(blockSize, nFrames);
    frameSignal(input, blockSize, hopSize, window, nFrames, mxGetPr(plhs[OUT_FRAMES]));
}
