// SPDX-License-Identifier: BSD-3-Clause
#include "cases.h"

#include <cmath>

namespace {

// The usage text and the messages, from the files the entry point includes.
const char* const kUsageLines[] = {
#include "brastel_usage.inc"
};
#define MESSAGE(id, text) const char* const id = text;
#include "brastel_messages.inc"
#undef MESSAGE

const std::vector<double> kSignal = {1, 2, 3, 4, 5, 6, 7};
const std::vector<double> kWindow = {0.5, 1, 2};

// brastelMEX(input, blockSize, hopSize, window, nFrames) with one output, its parameters of
// any class.
Case framesOf(std::string name, Arg input, Arg blockSize, Arg hopSize, Arg window, Arg nFrames,
              std::vector<Out> outputs)
{
    return call(std::move(name), 1,
                {std::move(input), std::move(blockSize), std::move(hopSize), std::move(window),
                 std::move(nFrames)},
                std::move(outputs));
}

// The same with double parameters.
Case frames(std::string name, Arg input, double blockSize, double hopSize, Arg window,
            double nFrames, std::vector<Out> outputs)
{
    return framesOf(std::move(name), std::move(input), scalar(blockSize), scalar(hopSize),
                    std::move(window), scalar(nFrames), std::move(outputs));
}

// The message for frames that need more samples than the signal holds.
std::string tooShort(uint64_t holds, uint64_t needed)
{
    std::string text = signalTooShort;
    const std::string numbers[2] = {std::to_string(holds), std::to_string(needed)};
    for (const std::string& n : numbers) {
        text.replace(text.find("%u"), 2, n);
    }
    return text;
}

// The message for a size out of range, with the value as it must show it.
std::string withValue(const char* text, const std::string& shown)
{
    std::string message = text;
    message.replace(message.find("%v"), 2, shown);
    return message;
}

Case withUsage(Case c)
{
    c.usage = true;
    c.callsAbsent += " create mxGetPr mxGetScalar mxIsNumeric";
    return c;
}

Case withError(Case c, std::string message)
{
    c.error = std::move(message);
    c.outputs.clear();
    return c;
}

// Calls fn(element, sample, windowValue) with the bits of the two operands of the product
// behind every frame sample of the output that lies within the inputs.
template <typename Fn>
void forEachProduct(const Case& c, size_t rows, size_t cols, Fn fn)
{
    if (c.inputs.size() < 5) {
        return;
    }
    const Arg& x = c.inputs[0];
    const Arg& w = c.inputs[3];
    if (x.cls != MXHOST_DOUBLE || w.cls != MXHOST_DOUBLE || x.values.empty() || w.values.empty() ||
        c.inputs[2].values.empty()) {
        return;
    }
    const double hop = std::trunc(c.inputs[2].values[0]);
    for (size_t f = 0; f < cols; ++f) {
        for (size_t i = 0; i < rows && i < w.values.size(); ++i) {
            const double at = (double)f * hop + (double)i;
            if (!(at >= 0 && at < (double)x.values.size())) {
                continue;
            }
            fn(f * rows + i, bitsOf(x.values[(size_t)at]), bitsOf(w.values[i]));
        }
    }
}

// Each frame sample is one product of a signal sample and a window value: an input NaN
// reaches the products it is an operand of, and two payloads meet where both are NaNs of
// different payloads. (Infinity times zero makes a NaN from two numbers, and it meets
// nothing.)
std::vector<NaNOrigin> productNaNs(const Case& c, int, size_t rows, size_t cols)
{
    std::vector<NaNOrigin> origin(rows * cols, nanNone);
    forEachProduct(c, rows, cols, [&](size_t e, uint64_t a, uint64_t b) {
        if (isNaNBits(a) && isNaNBits(b) && payloadOf(a) != payloadOf(b)) {
            origin[e] = nanMeet;
        } else if (isNaNBits(a) || isNaNBits(b)) {
            origin[e] = nanInput;
        }
    });
    return origin;
}

} // namespace

// Every call a user can make, through the host, on every platform: what it prints, raises
// and returns, and the host calls it makes. The routine's arithmetic on buffers of exactly
// the needed lengths has a table of its own (tests/unit/frame_signal_test.cpp); the rows
// that are in both are here for what the host sees, there for the exact buffers. A new case
// of what a call returns, prints or raises comes here.
Suite brastelSuite()
{
    Suite suite{"brastelMEX", usageAsPrinted<std::string>(kUsageLines), {}, productNaNs};
    std::vector<Case>& t = suite.cases;
    const Arg signal = column(kSignal);
    const Arg window = column(kWindow);
    const Out worked = outMatrix(3, 3, {0.5, 2, 6, 1.5, 4, 10, 2.5, 6, 14});

    // The guard: usage text, normal return, nothing created; its tests run in order.
    Case four = call("four inputs", 1, {signal, scalar(3), scalar(2), window}, {});
    four.callsAbsent = "mxGetN";
    t.push_back(withUsage(four));
    Case none = call("no inputs", 0, {}, {});
    t.push_back(withUsage(none));
    Case twoOut = frames("two outputs requested", signal, 3, 2, window, 3, {});
    twoOut.nlhs = 2;
    twoOut.callsAbsent = "mxGetN";
    t.push_back(withUsage(twoOut));
    t.push_back(withUsage(frames("row vector signal", matrix(1, 7, kSignal), 3, 2, window, 3, {})));
    t.push_back(
        withUsage(frames("two-column signal", matrix(2, 2, {1, 2, 3, 4}), 1, 1, window, 1, {})));
    t.push_back(withUsage(frames("two-column char signal, guard first", ofClass(MXHOST_CHAR, 3, 2),
                                 1, 1, window, 1, {})));

    // The type test on the signal, with its one message.
    const std::pair<const char*, Arg> badSignals[] = {
        {"char column", ofClass(MXHOST_CHAR, 7, 1)},
        {"logical column", ofClass(MXHOST_LOGICAL, 7, 1)},
        {"int32 column", ofClass(MXHOST_INT32, 7, 1)},
        {"uint8 column", ofClass(MXHOST_UINT8, 7, 1)},
        {"single column", ofClass(MXHOST_SINGLE, 7, 1)},
        {"complex column", ofComplexity(signal, true, false)},
        {"sparse column", ofComplexity(signal, false, true)},
        {"cell column (no numeric data at all)", ofClass(MXHOST_OPAQUE, 7, 1)},
    };
    for (const auto& bad : badSignals) {
        Case c = withError(frames(bad.first, bad.second, 3, 2, window, 3, {}), notRealSignal);
        c.callsAbsent = "create mxGetScalar";
        t.push_back(c);
    }

    // blockSize, hopSize and nFrames must each be numeric or logical and hold an element,
    // checked in that order as each is read, before any other test of their values.
    const Arg text3 = scalarOf(MXHOST_CHAR, '3');
    const Arg cell = ofClass(MXHOST_OPAQUE, 1, 1);
    const Arg record = ofClass(MXHOST_STRUCT, 1, 1);
    const Arg noElement = empty(0, 0);
    const Arg two = scalar(2);
    const Arg three = scalar(3);
    const Case notNumbers[] = {
        withError(framesOf("block '3' (text)", signal, text3, two, window, three, {}),
                  blockSizeNotNumber),
        withError(framesOf("block a cell", signal, cell, two, window, three, {}),
                  blockSizeNotNumber),
        withError(framesOf("block [] (empty)", signal, noElement, two, window, three, {}),
                  blockSizeNotNumber),
        withError(framesOf("hop a struct", signal, three, record, window, three, {}),
                  hopSizeNotNumber),
        withError(framesOf("hop [] with one frame", signal, three, noElement, window, scalar(1),
                           {}),
                  hopSizeNotNumber),
        withError(framesOf("frames '3' (text)", signal, three, two, window, text3, {}),
                  nFramesNotNumber),
        withError(framesOf("frames zeros(0, 1) (empty)", signal, three, two, window, empty(0, 1),
                           {}),
                  nFramesNotNumber),
        withError(framesOf("block text and hop a cell: block first", signal, text3, cell, window,
                           record, {}),
                  blockSizeNotNumber),
        withError(framesOf("hop a cell and frames text: hop first", signal, three, cell, window,
                           text3, {}),
                  hopSizeNotNumber),
        withError(framesOf("frames a cell, block negative: the frames' class first", signal,
                           scalar(-1), two, window, cell, {}),
                  nFramesNotNumber),
    };
    for (Case c : notNumbers) {
        c.callsAbsent = "create";
        t.push_back(c);
    }
    t.push_back(framesOf("int8 block, single hop 2.9, logical frames", signal,
                         scalarOf(MXHOST_INT8, 3), scalarOf(MXHOST_SINGLE, 2.9), window,
                         scalarOf(MXHOST_LOGICAL, 1), {outMatrix(3, 1, {0.5, 2, 6})}));
    t.push_back(framesOf("logical block and hop, int8 frames", signal, scalarOf(MXHOST_LOGICAL, 1),
                         scalarOf(MXHOST_LOGICAL, 1), window, scalarOf(MXHOST_INT8, 3),
                         {outMatrix(1, 3, {0.5, 1, 1.5})}));
    t.push_back(framesOf("block [3 9]: the first element", signal, matrix(1, 2, {3, 9}), two,
                         window, three, {worked}));

    // Framing.
    Case example = frames("worked example: overlap, signal exactly long enough", signal, 3, 2,
                          window, 3, {worked});
    example.callsInOrder = "mxGetN mxIsNumeric mxIsComplex mxIsSparse mxIsDouble mxGetPr "
                           "mxGetScalar mxGetScalar mxGetScalar mxGetPr create mxGetPr";
    t.push_back(example);
    Case six = example;
    six.name = "a sixth input is ignored";
    six.inputs.push_back(ofClass(MXHOST_CHAR, 2, 5));
    t.push_back(six);
    Case zeroOut = example;
    zeroOut.name = "zero outputs requested: slot 0 is still set";
    zeroOut.nlhs = 0;
    t.push_back(zeroOut);
    t.push_back(frames("truncation: 4.7, -0.5, 2.999 are 4, 0, 2", column({1, 2, 3, 4, 5}), 4.7,
                       -0.5, column({1, 10, 100, 1000}), 2.999,
                       {outMatrix(4, 2, {1, 20, 300, 4000, 1, 20, 300, 4000})}));
    t.push_back(frames("hop 0: identical columns", signal, 3, 0, window, 3,
                       {outMatrix(3, 3, {0.5, 2, 6, 0.5, 2, 6, 0.5, 2, 6})}));
    t.push_back(frames("hop = block: consecutive blocks", column({1, 2, 3, 4, 5, 6}), 2, 2,
                       column({1, -1}), 3, {outMatrix(2, 3, {1, -2, 3, -4, 5, -6})}));
    t.push_back(frames("hop > block: gaps left out", column({1, 2, 3, 4, 5, 6, 7, 8}), 2, 3,
                       column({1, 1}), 3, {outMatrix(2, 3, {1, 2, 4, 5, 7, 8})}));
    t.push_back(frames("one frame, negative hop: only the first block", column({3, 4}), 2, -5,
                       column({2, 0.5}), 1, {outMatrix(2, 1, {6, 2})}));
    t.push_back(frames("one sample", column({3}), 1, 1, column({-2}), 1, {outMatrix(1, 1, {-6})}));
    t.push_back(frames("NaN window row, infinity times zero", column({1, Inf, 3, 4}), 2, 2,
                       column({NaN, 0}), 2, {outMatrix(2, 2, {NaN, NaN, NaN, 0})}));
    // NA, one payload, stays NA, also where an NA sample meets an NA window value; a
    // signalling NaN times NA leaves open which payload survives (the transcripts say "NaN").
    {
        const Arg x = withBits(withBits(column({1, 0, 3, 4, 0}), 1, kNA), 4, kNA);
        const Arg w = withBits(column({0, 2}), 0, kNA);
        Out y = outMatrix(2, 4, {0, 0, 0, 6, 0, 8, 0, 0});
        for (size_t i : {0, 1, 2, 4, 6, 7}) {
            y = withBits(y, i, kNA);
        }
        t.push_back(frames("NA in the signal and the window stays NA", x, 2, 1, w, 4, {y}));
        const Arg s = withBits(withBits(column({0, 0, 2}), 0, 0x7ff4000000000001u), 1, kNA);
        const Arg ww = withBits(withBits(column({0, 0}), 0, kNA), 1, kNA);
        Out z = outMatrix(2, 2, {NaN, 0, 0, 0});
        for (size_t i : {1, 2, 3}) {
            z = withBits(z, i, kNA);
        }
        t.push_back(
            frames("a signalling NaN sample times an NA window value", s, 2, 1, ww, 2, {z}));
    }
    // A lone signalling NaN comes out quieted, with its own payload, on every processor.
    t.push_back(frames("a signalling NaN sample alone",
                       withBits(column({0, 2, 3}), 0, 0x7ff4000000000001u), 3, 1, column({3, 1, 0}),
                       1, {withBits(outMatrix(3, 1, {0, 2, 0}), 0, 0x7ffc000000000001u)}));
    // The host refuses the frames matrix: the call ends with the host's error, from inside
    // the entry point.
    Case noRoom =
        withError(frames("the host has no room for the frames", signal, 3, 2, window, 3, {}),
                  "Out of memory: the host has no room for the requested matrix.");
    noRoom.createLimit = 64;
    t.push_back(noRoom);
    t.push_back(frames("window longer than a block, any shape", signal, 2, 1,
                       matrix(2, 2, {2, 3, 99, 99}), 2, {outMatrix(2, 2, {2, 6, 4, 9})}));

    // Empty outputs: nothing read, so no length is asked of the signal or the window.
    t.push_back(frames("block 0, 3 frames: 0x3", signal, 0, 1, empty(0, 0), 3, {outZeros(0, 3)}));
    t.push_back(frames("3 frames of 0 from an empty signal", empty(0, 1), 0, -7, empty(0, 0), 3,
                       {outZeros(0, 3)}));
    t.push_back(frames("0 frames: 3x0", empty(0, 1), 3, -7, empty(0, 0), 0, {outZeros(3, 0)}));
    // A window with no numeric data is never asked for it (our host, like Octave, aborts on
    // mxGetPr of such an array); with nothing to compute it is not needed at all.
    t.push_back(frames("block 0, window a cell: 0x3", signal, 0, 1, ofClass(MXHOST_OPAQUE, 1, 1), 3,
                       {outZeros(0, 3)}));
    t.push_back(frames("0 frames, window a cell: 3x0", signal, 3, 1, ofClass(MXHOST_OPAQUE, 1, 1),
                       0, {outZeros(3, 0)}));
    t.push_back(
        frames("zero columns pass the guard", empty(4, 0), 2, 1, window, 0, {outZeros(2, 0)}));

    // Sizes that truncate to no count from 0 to 2147483647 (NaN, infinities and out-of-range
    // values become -2147483648) are refused before anything is created, whatever the other
    // arguments are, blockSize first; each message names the parameter, the cause and the
    // value read.
    struct OutOfRange {
        const char* name;
        double blockSize;
        double nFrames;
        const char* message;
        const char* shown;
    };
    const OutOfRange outOfRange[] = {
        {"block -2", -2, 3, blockSizeNegative, "-2"},
        {"3 frames of -2.5", -2.5, 3, blockSizeNegative, "-2"},
        {"-1 frames", 3, -1, nFramesNegative, "-1"},
        {"NaN frames", 3, NaN, nFramesNotFinite, "NaN"},
        {"block +Inf", Inf, 2, blockSizeNotFinite, "Inf"},
        {"block -Inf, 0 frames", -Inf, 0, blockSizeNotFinite, "-Inf"},
        {"block 0, -1e9 frames", 0, -1e9, nFramesNegative, "-1000000000"},
        {"3e10 frames", 3, 3e10, nFramesTooLarge, "30000000000"},
        {"block -1, NaN frames", -1, NaN, blockSizeNegative, "-1"},
        {"block 2^31", 2147483648.0, 1, blockSizeTooLarge, "2147483648"},
        {"block -2147483648.5: truncated, it fits", -2147483648.5, 1, blockSizeNegative,
         "-2147483648"},
        {"block -3e9", -3e9, 1, blockSizeNegative, "-3000000000"},
        {"2147483648.9 frames", 3, 2147483648.9, nFramesTooLarge, "2147483648"},
        {"block 2^53 - 1, the largest shown exactly", 9007199254740991.0, 1, blockSizeTooLarge,
         "9007199254740991"},
        {"block 2^53", 9007199254740992.0, 1, blockSizeTooLarge, "9007199254740992 or more"},
        {"-(2^53 - 1) frames, the most negative shown exactly", 3, -9007199254740991.0,
         nFramesNegative, "-9007199254740991"},
        {"-2^53 frames", 3, -9007199254740992.0, nFramesNegative, "-9007199254740992 or less"},
        {"-1e300 frames", 3, -1e300, nFramesNegative, "-9007199254740992 or less"},
        {"NaN frames, block 1e300: block first", 1e300, NaN, blockSizeTooLarge,
         "9007199254740992 or more"},
    };
    for (const OutOfRange& n : outOfRange) {
        Case c = withError(frames(n.name, signal, n.blockSize, 1, window, n.nFrames, {}),
                           withValue(n.message, n.shown));
        c.callsInOrder = "mxGetScalar mxGetScalar mxGetScalar mxGetPr";
        c.callsAbsent = "create";
        t.push_back(c);
    }
    Case emptyNegative = withError(frames("negative size with an empty signal and window",
                                          empty(0, 0), -1, -1, empty(0, 0), 1, {}),
                                   withValue(blockSizeNegative, "-1"));
    emptyNegative.callsAbsent = "create";
    t.push_back(emptyNegative);
    // A hopSize that truncates to no count matters only with two frames or more.
    struct BadHop {
        const char* name;
        double hopSize;
        std::string message;
    };
    const BadHop badHops[] = {
        {"NaN hop with two frames", NaN, withValue(hopSizeNotFinite, "NaN")},
        {"hop -Inf with two frames", -Inf, withValue(hopSizeNotFinite, "-Inf")},
        {"hop 3e9 with two frames", 3e9, withValue(hopSizeTooLarge, "3000000000")},
        {"hop -3e9 with two frames: negative", -3e9, negativeHop},
    };
    for (const BadHop& hop : badHops) {
        Case c = withError(frames(hop.name, signal, 3, hop.hopSize, window, 2, {}), hop.message);
        c.callsAbsent = "create";
        t.push_back(c);
    }
    t.push_back(frames("NaN hop with one frame: only the first block", column({3, 4}), 2, NaN,
                       column({2, 0.5}), 1, {outMatrix(2, 1, {6, 2})}));

    // Calls that would read outside the signal or the window are refused first.
    const Case refusals[] = {
        withError(frames("signal one sample short", column({1, 2, 3, 4, 5, 6}), 3, 2, window, 3,
                         {}),
                  tooShort(6, 7)),
        withError(frames("empty signal", empty(0, 1), 1, 0, window, 1, {}), tooShort(0, 1)),
        withError(frames("zero-column signal", empty(4, 0), 2, 1, window, 1, {}), tooShort(0, 2)),
        withError(frames("frames far past the end", signal, 2147483647, 2147483647, window,
                         2147483647, {}),
                  tooShort(7, 4611686014132420609u)),
        withError(frames("negative hop with two frames", signal, 3, -1, window, 2, {}),
                  negativeHop),
        withError(frames("window one sample short", signal, 3, 2, column({1, 2}), 3, {}),
                  windowTooShort),
        withError(frames("empty window", signal, 3, 2, empty(0, 0), 3, {}), windowTooShort),
        withError(frames("window with no numeric data (a cell, a function handle)", signal, 3, 2,
                         ofClass(MXHOST_OPAQUE, 3, 1), 3, {}),
                  windowTooShort),
        withError(frames("int32 window", signal, 3, 2, ofClass(MXHOST_INT32, 3, 1), 3, {}),
                  windowTooShort),
        withError(frames("complex window", signal, 3, 2, ofComplexity(window, true, false), 3, {}),
                  windowTooShort),
        withError(frames("sparse window", signal, 3, 2, ofComplexity(window, false, true), 3, {}),
                  windowTooShort),
    };
    for (Case c : refusals) {
        c.callsAbsent = "create";
        t.push_back(c);
    }

    // Over 4 MiB of output, written with streaming stores; with an odd blockSize every
    // other frame starts 8 bytes off a 16-byte boundary. Small integers times halves are
    // exact, so each expected element is the one product, and none is 0 (the value a host's
    // new matrix holds), so a frame's skipped first or last element shows.
    {
        const int32_t blockSize = 1023;
        const int32_t hopSize = 511;
        const int32_t nFrames = 513;
        std::vector<double> x((size_t)(nFrames - 1) * hopSize + blockSize);
        std::vector<double> w(blockSize);
        std::vector<double> y((size_t)blockSize * nFrames);
        for (size_t i = 0; i < x.size(); ++i) {
            x[i] = (double)(1 + i % 7);
        }
        for (size_t j = 0; j < w.size(); ++j) {
            w[j] = 0.5 * (double)(1 + j % 5);
        }
        for (size_t f = 0; f < (size_t)nFrames; ++f) {
            for (size_t j = 0; j < (size_t)blockSize; ++j) {
                y[f * blockSize + j] = x[f * hopSize + j] * w[j];
            }
        }
        t.push_back(frames("1023 x 513 frames: streaming stores", column(x), blockSize, hopSize,
                           column(w), nFrames, {outMatrix(blockSize, nFrames, y)}));
    }

    return suite;
}
