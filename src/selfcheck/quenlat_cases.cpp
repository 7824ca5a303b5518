// SPDX-License-Identifier: BSD-3-Clause
#include "cases.h"
#include "definition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The usage text and the messages, from the files the entry point includes.
const char* const kUsageLines[] = {
#include "quenlat_usage.inc"
};
#define MESSAGE(id, text) const char* const id = text;
#include "quenlat_messages.inc"
#undef MESSAGE

Case usageError(std::string name, int nlhs, int nrhs, std::string message)
{
    Case c = call(std::move(name), nlhs, std::vector<Arg>(nrhs, column({1, 2})), {});
    c.usage = true;
    c.error = std::move(message);
    c.callsAbsent = "mxGetM mxGetN mxGetScalar create";
    return c;
}

// out exists in slot 0, still zero, and nothing else is created.
Case flagRejected(std::string name, double flag)
{
    Case c = call(std::move(name), 2, {column({1, 2, 3, 4}), scalar(flag)}, {outZeros(4, 1)});
    c.error = invalidFlag;
    c.callsInOrder = "mxGetM mxGetN mxGetPr create mxGetPr mxGetScalar";
    return c;
}

// A normFlag the host reads no number from: out exists in slot 0, still zero, and the flag
// is never read.
Case flagNotRead(std::string name, Arg flag)
{
    Case c = call(std::move(name), 2, {column({1, 2, 3, 4}), std::move(flag)}, {outZeros(4, 1)});
    c.error = flagNotNumber;
    c.callsInOrder = "mxGetM mxGetN mxGetPr create mxGetPr";
    c.callsAbsent = "mxGetScalar";
    return c;
}

Case refused(std::string name, Arg input, const char* message)
{
    Case c = call(std::move(name), 2, {std::move(input), scalar(1)}, {});
    c.error = message;
    c.callsAbsent = "create mxGetScalar";
    return c;
}

const std::vector<double> k1234 = {1, 2, 3, 4};
const std::vector<double> kMode1 = {-1.5, -0.5, 0.5, 1.5};
const std::vector<double> kMode2 = {0.8944271909999159, 1.7888543819998317, 2.6832815729997477,
                                    3.5777087639996634};
const std::vector<double> kMode3 = {-1.3416407864998738, -0.4472135954999579, 0.4472135954999579,
                                    1.3416407864998738};

// rows x cols of inexact values, every channel with its own offset, spread and pattern, and
// the expected outputs and statistics worked out by the plain routine in this runner's own
// build: a kernel that mixed two channels' lanes, reordered a sum or multiplied by a
// reciprocal shows here, on every platform the table runs on. No output that starts or ends
// a channel is 0, the value a host's new matrix holds, so a kernel that skipped the
// element before a store boundary or after the last full vector shows too.
Case againstPlain(int32_t rows, int32_t cols, int32_t flag, const char* what)
{
    std::vector<double> x((size_t)rows * cols);
    for (int32_t j = 0; j < cols; ++j) {
        for (int32_t i = 0; i < rows; ++i) {
            x[(size_t)j * rows + i] = 10.0 * j + 1.5 + 0.1 * (j + 1) * ((i * 37 + j * 11) % 101) -
                                      0.3 * (i % 3);
        }
    }
    std::vector<double> y(x.size());
    std::vector<double> scale(2 * (size_t)cols, 0.0);
    normalizeChannelsPlain(x.data(), rows, cols, flag, y.data(), scale.data());
    for (int32_t j = 0; j < cols; ++j) {
        if (y[(size_t)j * rows] == 0.0 || y[(size_t)(j + 1) * rows - 1] == 0.0) {
            std::fprintf(stderr, "table: %d x %d, mode %d: channel %d starts or ends with 0\n",
                         rows, cols, flag, j);
            std::abort();
        }
    }
    const size_t scaleRows = flag == 3 ? 2 : 1;
    scale.resize(scaleRows * cols);
    const std::string name = std::to_string(rows) + " x " + std::to_string(cols) + ", mode " +
                             std::to_string(flag) + ": " + what;
    return call(name, 2, {matrix(rows, cols, x), scalar(flag)},
                {outMatrix(rows, cols, y), outMatrix(scaleRows, cols, scale)});
}

// An input NaN reaches every output of its channel (the statistics take all of its samples),
// or in mode 0 its own copy alone. A channel's statistics combine all of its samples, and
// every output of the channel combines a sample with them, so two payloads meet in a channel
// that holds two different input payloads, or an input NaN and the NaN that Inf - Inf makes
// in the running sum before the first input NaN is added (the one place where an invalid
// operation can take an operand that meets an input NaN: once a NaN is in the sum, every
// later operation of the channel has a NaN operand and makes none). Mode 0 copies, and
// combines nothing.
std::vector<NaNOrigin> channelNaNs(const Case& c, int slot, size_t rows, size_t cols)
{
    std::vector<NaNOrigin> origin(rows * cols, nanNone);
    if (c.inputs.empty() || c.inputs.size() > 2) {
        return origin;
    }
    const Arg& x = c.inputs[0];
    if (x.cls != MXHOST_DOUBLE || x.complex || x.sparse || x.values.empty()) {
        return origin;
    }
    bool combines = true;
    bool copy = false;
    if (c.inputs.size() == 2) {
        const Arg& flag = c.inputs[1];
        const double v = flag.values.empty() ? 0.0 : flag.values[0];
        combines = v >= 1.0 && v < 4.0;
        copy = !flag.values.empty() && std::trunc(v) == 0.0;
    }
    for (size_t j = 0; j < x.cols && j < cols; ++j) {
        std::vector<uint64_t> payloads;
        bool generated = false;
        double sum = 0.0;
        for (size_t i = 0; i < x.rows; ++i) {
            const uint64_t bits = bitsOf(x.values[j * x.rows + i]);
            if (copy && slot == 0 && i < rows) {
                origin[j * rows + i] = isNaNBits(bits) ? nanInput : nanNone;
            }
            if (!isNaNBits(bits)) {
                if (payloads.empty()) {
                    sum = sum + x.values[j * x.rows + i];
                    generated = generated || sum != sum;
                }
                continue;
            }
            const uint64_t p = payloadOf(bits);
            if (std::find(payloads.begin(), payloads.end(), p) == payloads.end()) {
                payloads.push_back(p);
            }
        }
        const bool meet = combines && (payloads.size() >= 2 || (payloads.size() == 1 && generated));
        if (meet || (!copy && !payloads.empty())) {
            for (size_t i = 0; i < rows; ++i) {
                origin[j * rows + i] = meet ? nanMeet : nanInput;
            }
        }
    }
    return origin;
}

} // namespace

Suite quenlatSuite()
{
    Suite suite{"quenlatMEX", usageAsPrinted<std::string>(kUsageLines), {}, channelNaNs};
    std::vector<Case>& t = suite.cases;

    // Argument counts: usage text, then the message; the input count is tested first.
    t.push_back(usageError("no inputs, three outputs", 3, 0, notEnoughInputs));
    t.push_back(usageError("three inputs, three outputs", 3, 3, tooManyInputs));
    t.push_back(usageError("one input, three outputs", 3, 1, tooManyOutputs));

    // The mode: truncated toward zero, rejected outside 0..3 without the usage text.
    t.push_back(flagRejected("flag 4", 4));
    t.push_back(flagRejected("flag -1", -1));
    t.push_back(flagRejected("flag NaN", NaN));
    t.push_back(flagRejected("flag +Inf", Inf));
    t.push_back(flagRejected("flag -Inf", -Inf));
    t.push_back(flagRejected("flag 2^31 (outside 32 bits)", 2147483648.0));
    t.push_back(flagRejected("flag -2^32+3 (would wrap to 3)", -4294967293.0));
    t.push_back(call("flag 2.9 is mode 2", 2, {column(k1234), scalar(2.9)},
                     {outColumn(kMode2), outMatrix(1, 1, {1.25})}));
    t.push_back(call("flag -0.5 is mode 0", 2, {column(k1234), scalar(-0.5)},
                     {outColumn(k1234), outZeros(1, 1)}));
    t.push_back(call("flag 3.99 is mode 3", 2, {column(k1234), scalar(3.99)},
                     {outColumn(kMode3), outMatrix(2, 1, {2.5, 1.25})}));

    // normFlag must be numeric or logical and hold an element; the host reads the first
    // element of any such class, and truncates it as any other.
    t.push_back(flagNotRead("flag '3' (text)", scalarOf(MXHOST_CHAR, '3')));
    t.push_back(flagNotRead("flag a cell", ofClass(MXHOST_OPAQUE, 1, 1)));
    t.push_back(flagNotRead("flag a struct", ofClass(MXHOST_STRUCT, 1, 1)));
    t.push_back(flagNotRead("flag [] (empty)", empty(0, 0)));
    t.push_back(flagNotRead("flag zeros(1, 0) (empty)", empty(1, 0)));
    // Each accepted flag, read as mode 1 (the mean, 2.5) or mode 2 (the variance, 1.25).
    struct AcceptedFlag {
        const char* name;
        Arg flag;
        bool mode1;
    };
    const AcceptedFlag acceptedFlags[] = {
        {"flag true is mode 1", scalarOf(MXHOST_LOGICAL, 1), true},
        {"flag int8(2) is mode 2", scalarOf(MXHOST_INT8, 2), false},
        {"flag single(2.9) is mode 2", scalarOf(MXHOST_SINGLE, 2.9), false},
        {"flag [1 3]: the first element, mode 1", matrix(1, 2, {1, 3}), true},
    };
    for (const AcceptedFlag& f : acceptedFlags) {
        t.push_back(
            call(f.name, 2, {column(k1234), f.flag},
                 {outColumn(f.mode1 ? kMode1 : kMode2), outMatrix(1, 1, {f.mode1 ? 2.5 : 1.25})}));
    }

    // The four modes on [1;2;3;4]; the default is mode 3.
    t.push_back(
        call("mode 1", 2, {column(k1234), scalar(1)}, {outColumn(kMode1), outMatrix(1, 1, {2.5})}));
    t.push_back(call("mode 2 stores the variance", 2, {column(k1234), scalar(2)},
                     {outColumn(kMode2), outMatrix(1, 1, {1.25})}));
    t.push_back(call("mode 3", 2, {column(k1234), scalar(3)},
                     {outColumn(kMode3), outMatrix(2, 1, {2.5, 1.25})}));
    Case byDefault = call("one input is mode 3", 2, {column(k1234)},
                          {outColumn(kMode3), outMatrix(2, 1, {2.5, 1.25})});
    byDefault.callsAbsent = "mxGetScalar";
    t.push_back(byDefault);
    const std::vector<double> odd = {-0.0, Inf, -Inf, 0.0, 0.0, 5e-324};
    t.push_back(
        call("mode 0 keeps every bit, scale stays zero", 2,
             {withBits(withBits(column(odd), 3, 0x7ff4000000000001), 4, 0xfff8000000000abc),
              scalar(0)},
             {withBits(withBits(outColumn(odd), 3, 0x7ff4000000000001), 4, 0xfff8000000000abc),
              outZeros(1, 1)}));

    // Only slot 0 with fewer than two outputs, the statistics still used for out.
    t.push_back(call("no outputs requested", 0, {column(k1234), scalar(3)}, {outColumn(kMode3)}));
    t.push_back(call("one output requested", 1, {column(k1234), scalar(1)}, {outColumn(kMode1)}));

    // Arithmetic: one pass, population variance, true division.
    t.push_back(call("[1;2;3]: one-pass variance", 2, {column({1, 2, 3}), scalar(3)},
                     {outColumn({-1.2247448713915887, 0.0, 1.2247448713915887}),
                      outMatrix(2, 1, {2.0, 0.666666666666667})}));
    t.push_back(call("[1;7] mode 2: true division", 2, {column({1, 7}), scalar(2)},
                     {outColumn({0.3333333333333333, 2.3333333333333335}), outMatrix(1, 1, {9})}));
    t.push_back(call("three samples of 0.1: negative variance gives NaN", 2,
                     {column({0.1, 0.1, 0.1}), scalar(3)},
                     {outColumn({NaN, NaN, NaN}),
                      outMatrix(2, 1, {0.10000000000000002, -1.734723475976807e-18})}));
    t.push_back(call("two channels: scale is mean, variance per column", 2,
                     {matrix(4, 2, {1, 2, 3, 4, 1, 7, 1, 7}), scalar(3)},
                     {outMatrix(4, 2,
                                {-1.3416407864998738, -0.4472135954999579, 0.4472135954999579,
                                 1.3416407864998738, -1, 1, -1, 1}),
                      outMatrix(2, 2, {2.5, 1.25, 4, 9})}));
    t.push_back(call("a NaN sample spoils its own channel only", 2,
                     {matrix(2, 2, {1, NaN, 1, 7}), scalar(2)},
                     {outMatrix(2, 2, {NaN, NaN, 0.3333333333333333, 2.3333333333333335}),
                      outMatrix(1, 2, {NaN, 9})}));
    t.push_back(call("one sample, mode 2: signed infinities and NaN", 2,
                     {matrix(1, 3, {5, -5, 0}), scalar(2)},
                     {outMatrix(1, 3, {Inf, -Inf, NaN}), outMatrix(1, 3, {0, 0, 0})}));
    t.push_back(call("one sample, mode 3: NaN, mean is the sample", 2, {scalar(5), scalar(3)},
                     {outMatrix(1, 1, {NaN}), outMatrix(2, 1, {5, 0})}));

    // Octave's NA, one payload, comes out as the same NA from every mode, beside infinities
    // that meet only after it (in [Inf; NA; -Inf] the running sum is NA before -Inf comes).
    for (int32_t flag = 0; flag <= 3; ++flag) {
        const Arg na = withBits(withBits(matrix(3, 2, {1, 0, 3, Inf, 0, -Inf}), 1, kNA), 4, kNA);
        Out out = flag == 0 ? Out{3, 2, na.values} : outFilled(3, 2, 0.0);
        Out stats = outFilled(flag == 3 ? 2 : 1, 2, 0.0);
        for (size_t i = 0; flag != 0 && i < out.values.size(); ++i) {
            out = withBits(out, i, kNA);
        }
        for (size_t i = 0; flag != 0 && i < stats.values.size(); ++i) {
            stats = withBits(stats, i, kNA);
        }
        t.push_back(
            call("NA stays NA, mode " + std::to_string(flag), 2, {na, scalar(flag)}, {out, stats}));
    }
    // Two payloads in one channel: which survives is left open (the transcripts say "NaN").
    // Channel 1: a quiet NaN and a signalling one; channel 2: NA and the NaN of Inf - Inf;
    // channel 3 holds NA alone and stays NA.
    for (int32_t flag = 1; flag <= 3; ++flag) {
        std::vector<double> x(72);
        for (size_t i = 0; i < x.size(); ++i) {
            x[i] = (double)(i % 24 + 1);
        }
        Arg two = matrix(24, 3, x);
        two = withBits(two, 4, 0x7ff8000000000000u);
        two = withBits(two, 23, 0x7ff4000000000001u);
        two.values[24] = Inf;
        two.values[25] = -Inf;
        two = withBits(two, 30, kNA);
        two = withBits(two, 60, kNA);
        Out out = outFilled(24, 3, NaN);
        Out stats = outFilled(flag == 3 ? 2 : 1, 3, NaN);
        for (size_t i = 48; i < 72; ++i) {
            out = withBits(out, i, kNA);
        }
        for (size_t i = stats.values.size() - stats.rows; i < stats.values.size(); ++i) {
            stats = withBits(stats, i, kNA);
        }
        t.push_back(call("two NaN payloads in a channel, mode " + std::to_string(flag), 2,
                         {two, scalar(flag)}, {out, stats}));
    }
    // Where no input NaN reaches, a NaN is the one an invalid operation makes, which differs
    // between processors (the transcripts say "NaN.default"); beside it, a quiet NaN and a lone
    // signalling NaN come out with their own payloads (quieted) on every processor.
    {
        const uint64_t sNaN = 0x7ff4000000000001u;
        const uint64_t quieted = 0x7ffc000000000001u;
        const Arg x = withBits(matrix(2, 3, {1, NaN, Inf, 1, 2, 0}), 5, sNaN);
        Out out = outMatrix(2, 3, {NaN, NaN, NaN, NaN, 0, 0});
        Out stats = outMatrix(2, 3, {NaN, NaN, Inf, NaN, 0, 0});
        for (size_t i : {4, 5}) {
            out = withBits(out, i, quieted);
            stats = withBits(stats, i, quieted);
        }
        t.push_back(call("Inf - Inf beside a quiet and a signalling NaN, one per channel", 2,
                         {x, scalar(3)}, {out, stats}));
    }

    // The host refuses the output matrix: the call ends with the host's error, from inside
    // the entry point.
    Case noRoom = call("the host has no room for out", 2, {column(k1234), scalar(3)}, {});
    noRoom.createLimit = 16;
    noRoom.error = "Out of memory: the host has no room for the requested matrix.";
    t.push_back(noRoom);

    // Empty shapes.
    t.push_back(call("0x3 mode 1: statistics are NaN", 2, {empty(0, 3), scalar(1)},
                     {outZeros(0, 3), outFilled(1, 3, NaN)}));
    t.push_back(
        call("0x2 mode 3", 2, {empty(0, 2), scalar(3)}, {outZeros(0, 2), outFilled(2, 2, NaN)}));
    t.push_back(call("5x0 mode 1", 2, {empty(5, 0), scalar(1)}, {outZeros(5, 0), outZeros(1, 0)}));
    t.push_back(call("5x0 mode 3", 2, {empty(5, 0)}, {outZeros(5, 0), outZeros(2, 0)}));

    // Inputs whose data are not the doubles they claim, and counts beyond 32 bits.
    t.push_back(refused("char input", ofClass(MXHOST_CHAR, 3, 1), notRealDouble));
    t.push_back(refused("logical input", ofClass(MXHOST_LOGICAL, 3, 1), notRealDouble));
    t.push_back(refused("int32 input", ofClass(MXHOST_INT32, 3, 2), notRealDouble));
    t.push_back(refused("single input", ofClass(MXHOST_SINGLE, 4, 1), notRealDouble));
    t.push_back(
        refused("complex input", ofComplexity(column({1, 2, 3}), true, false), notRealDouble));
    t.push_back(
        refused("sparse input", ofComplexity(column({1, 0, 3}), false, true), notRealDouble));
    t.push_back(refused("cell input (no numeric data at all)", ofClass(MXHOST_OPAQUE, 3, 1),
                        notRealDouble));
    t.push_back(refused("2^31 rows", empty(2147483648u, 0), tooLarge));
    t.push_back(refused("2^31 columns", empty(0, 2147483648u), tooLarge));
    t.push_back(call("2^31 - 1 rows by 0 columns is accepted", 2,
                     {empty(2147483647u, 0), scalar(1)},
                     {outZeros(2147483647u, 0), outZeros(1, 0)}));
    t.push_back(call("0 rows by 2^31 - 1 columns, one output: nothing to compute", 1,
                     {empty(0, 2147483647u)}, {outZeros(0, 2147483647u)}));
    for (int32_t flag = 0; flag <= 2; ++flag) {
        t.push_back(
            call("0 rows by 2^31 - 1 columns, mode " + std::to_string(flag) + ", one output", 1,
                 {empty(0, 2147483647u), scalar(flag)}, {outZeros(0, 2147483647u)}));
    }

    // Every mode at the shapes where the fast kernels change, against the plain routine:
    // channels taken four, two and one at a time; in-cache AVX division from 8192 elements
    // (where the processor has it); streaming stores from 4 MiB of output, with AVX
    // division in modes 2 and 3 (where the processor has it). Odd row counts put every
    // other column 8 bytes off a 16-byte boundary, and four such columns start at each of
    // the four 8-byte offsets from a 32-byte one.
    for (int32_t flag = 0; flag <= 3; ++flag) {
        t.push_back(againstPlain(37, 7, flag, "channels four, two and one at a time"));
        t.push_back(againstPlain(2005, 5, flag, "in-cache vector division"));
        t.push_back(againstPlain(262145, 2, flag, "streaming stores"));
    }
    t.push_back(againstPlain(524289, 1, 3, "one channel, streaming stores"));
    for (int32_t flag = 2; flag <= 3; ++flag) {
        t.push_back(againstPlain(131073, 4, flag, "4 elements over 4 MiB: streaming stores"));
    }

    return suite;
}
