// SPDX-License-Identifier: BSD-3-Clause
// frameSignal on plain arrays. Expected doubles are compared by their bits.
#include "frame_signal.h"

#include "bits.h"

#include <sys/mman.h>

namespace {

const double kUnwritten = -12345.0;

struct Row {
    const char* name;
    std::vector<double> input;
    int32_t blockSize;
    int32_t hopSize;
    std::vector<double> window;
    int32_t nFrames;
    std::vector<double> frames; // column-major blockSize x nFrames
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class Framing : public ::testing::TestWithParam<Row> {};

// The input and window are exactly as long as the frames need, and the output has one
// guard element after it, so any read or write beyond the relation shows (under valgrind
// or a sanitizer for the reads, here for the write).
// Which framing cases live here and which in the case table (src/selfcheck/brastel_cases.cpp):
// this table holds the routine's own arithmetic on buffers of exactly the lengths the frames
// need, so a read or write one element too far shows; the case table holds every call a
// user can make, through the host: argument checks, messages, the created matrix and the
// host calls in order, on every platform. Some rows are in both on purpose (the worked
// example, hop 0, hop = block, gaps, one frame with a negative hop, the NaN window row):
// here for the exact buffers, there for what the host sees. A new case of what a call
// returns, prints or raises goes to the case table; only a property of the routine's reads
// and writes comes here.
TEST_P(Framing, WritesEachElementOnce)
{
    const Row& row = GetParam();
    std::vector<double> frames(row.frames.size() + 1, kUnwritten);
    frameSignal(row.input.data(), row.blockSize, row.hopSize, row.window.data(), row.nFrames,
                frames.data());
    std::vector<double> expected = row.frames;
    expected.push_back(kUnwritten);
    expectSame(expected, frames);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Framing,
    ::testing::Values(
        Row{"workedExample",
            {1, 2, 3, 4, 5, 6, 7},
            3,
            2,
            {0.5, 1, 2},
            3,
            {0.5, 2, 6, 1.5, 4, 10, 2.5, 6, 14}},
        Row{"hopZeroRepeatsTheFirstBlock",
            {1, 2, 3},
            3,
            0,
            {0.5, 1, 2},
            3,
            {0.5, 2, 6, 0.5, 2, 6, 0.5, 2, 6}},
        Row{"hopEqualsBlock", {1, 2, 3, 4, 5, 6}, 2, 2, {1, -1}, 3, {1, -2, 3, -4, 5, -6}},
        Row{"gapsBetweenFrames",
            {1, 2, 3, 4, 5, 6, 7, 8},
            2,
            3,
            {10, 100},
            3,
            {10, 200, 40, 500, 70, 800}},
        Row{"oneFrameNegativeHop", {3, 4}, 2, -1000, {2, 0.5}, 1, {6, 2}},
        Row{"windowUnchanged", {1, 1, 1}, 3, 0, {0.1, -0.0, 5e-324}, 1, {0.1, -0.0, 5e-324}},
        Row{"nanWindowRowAndInfTimesZero",
            {1, kInf, 3, 4},
            2,
            2,
            {kNaN, 0},
            2,
            {kNaN, kNaN, kNaN, 0}},
        Row{"productRoundedOnce", {0.1, 3}, 1, 1, {0.3}, 2, {0.1 * 0.3, 3 * 0.3}}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Nothing is read and nothing written: null buffers would fault on any access.
TEST(FrameSignal, NoFramesOrEmptyBlocksTouchNothing)
{
    const int32_t cases[][3] = {{3, 2, 0},  {3, 2, -1},        {3, 2, INT32_MIN}, {0, 2, 3},
                                {-4, 2, 3}, {INT32_MIN, 1, 2}, {0, -5, 0}};
    for (const auto& c : cases) {
        frameSignal(nullptr, c[0], c[1], nullptr, c[2], nullptr);
    }
}

// A signal of length doubles in a private MAP_NORESERVE mapping: untouched pages read as
// zero, and only the pages written become memory. Null when there is no such address space.
double* mapSignal(size_t length)
{
    void* mapped = mmap(nullptr, length * sizeof(double), PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return mapped == MAP_FAILED ? nullptr : static_cast<double*>(mapped);
}

// Offsets are formed in 64 bits: with a hop of 2^30, frames 2 and 3 start at element 2^31
// and 3 * 2^30, beyond INT32_MAX. The signal is a sparse mapping of 24 GiB of address
// space, of which only the pages written here become memory.
TEST(FrameSignal, OffsetsBeyond32Bits)
{
    const int64_t hop = int64_t{1} << 30;
    const size_t length = static_cast<size_t>(3 * hop + 2);
    double* input = mapSignal(length);
    if (!input) {
        GTEST_SKIP() << "no 24 GiB of address space here";
    }
    for (int64_t f = 0; f < 4; ++f) {
        input[f * hop] = static_cast<double>(f + 1);
        input[f * hop + 1] = static_cast<double>(-(f + 1));
    }
    const double window[2] = {2, 3};
    double frames[8];
    frameSignal(input, 2, static_cast<int32_t>(hop), window, 4, frames);
    munmap(input, length * sizeof(double));

    expectSame({2, -3, 4, -6, 6, -9, 8, -12}, std::vector<double>(frames, frames + 8));
}

// The largest hop there is: frame 1 starts at element 2^31 - 1 and frame 2 at 2^32 - 2, so
// a frame start formed in 32 bits, signed or unsigned, lands elsewhere. Each frame of three
// samples straddles the 2^31 and 2^32 element marks, and every sample read is a known value
// on one of the few pages written; the untouched pages of the 32 GiB mapping read as zero
// and never become memory.
TEST(FrameSignal, LargestHopReachesBeyond4GiElements)
{
    const int64_t hop = INT32_MAX;
    const int32_t block = 3;
    const size_t length = static_cast<size_t>(2 * hop + block);
    double* input = mapSignal(length);
    if (!input) {
        GTEST_SKIP() << "no 32 GiB of address space here";
    }
    for (int64_t f = 0; f < 3; ++f) {
        for (int32_t j = 0; j < block; ++j) {
            input[f * hop + j] = static_cast<double>(10 * (f + 1) + j);
        }
    }
    const double window[block] = {1, -2, 0.5};
    double frames[3 * block];
    frameSignal(input, block, INT32_MAX, window, 3, frames);
    munmap(input, length * sizeof(double));

    expectSame({10, -22, 6, 20, -42, 11, 30, -62, 16},
               std::vector<double>(frames, frames + 3 * block));
}

} // namespace
