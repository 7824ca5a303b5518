// SPDX-License-Identifier: BSD-3-Clause
// normalizeChannels on plain arrays. Expected doubles are compared by their bits.
#include "normalize_channels.h"

#include "bits.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

struct Row {
    const char* name;
    std::vector<double> input;
    int32_t nSamples;
    int32_t normFlag;
    std::vector<double> out;
    std::vector<double> scale;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class Modes : public ::testing::TestWithParam<Row> {};

TEST_P(Modes, OutputAndStatistics)
{
    const Row& row = GetParam();
    const int32_t nChannels = static_cast<int32_t>(row.input.size() / row.nSamples);
    std::vector<double> out(row.input.size(), -7.0);
    std::vector<double> scale(row.scale.size(), -7.0);
    normalizeChannels(row.input.data(), row.nSamples, nChannels, row.normFlag, out.data(),
                      scale.data());
    expectSame(row.out, out);
    expectSame(row.scale, scale);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Modes,
    ::testing::Values(
        Row{"mode1", {1, 2, 3, 4}, 4, 1, {-1.5, -0.5, 0.5, 1.5}, {2.5}},
        Row{"mode2",
            {1, 2, 3, 4},
            4,
            2,
            {0.8944271909999159, 1.7888543819998317, 2.6832815729997477, 3.5777087639996634},
            {1.25}},
        Row{"mode3",
            {1, 2, 3, 4},
            4,
            3,
            {-1.3416407864998738, -0.4472135954999579, 0.4472135954999579, 1.3416407864998738},
            {2.5, 1.25}},
        // 14/3 - 4 rounds to 0.666666666666667; from the deviations it would be
        // 0.6666666666666666, and with the n - 1 divisor 1.
        Row{"onePassVariance",
            {1, 2, 3},
            3,
            3,
            {-1.2247448713915887, 0.0, 1.2247448713915887},
            {2.0, 0.666666666666667}},
        Row{"trueDivision", {1, 7}, 2, 2, {0.3333333333333333, 2.3333333333333335}, {9}},
        Row{"equalSamplesNegativeVariance",
            {0.1, 0.1, 0.1},
            3,
            3,
            {kNaN, kNaN, kNaN},
            {0.10000000000000002, -1.734723475976807e-18}},
        Row{"twoChannels",
            {1, 2, 3, 4, 1, 7, 1, 7},
            4,
            3,
            {-1.3416407864998738, -0.4472135954999579, 0.4472135954999579, 1.3416407864998738, -1,
             1, -1, 1},
            {2.5, 1.25, 4, 9}},
        Row{"nanStaysInItsChannel",
            {1, kNaN, 1, 7},
            2,
            2,
            {kNaN, kNaN, 0.3333333333333333, 2.3333333333333335},
            {kNaN, 9}},
        Row{"oneSampleMode2", {5, -5, 0}, 1, 2, {kInf, -kInf, kNaN}, {0, 0, 0}},
        Row{"oneSampleMode3", {-5}, 1, 3, {kNaN}, {-5, 0}},
        Row{"infiniteSample", {kInf, 1}, 2, 1, {kNaN, -kInf}, {kInf}}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(NormalizeChannels, ModeZeroCopiesEveryBitAndLeavesScale)
{
    const std::vector<double> input =
        {-0.0, kInf, -kInf, fromBits(0x7ff4000000000001), fromBits(0xfff8000000000abc), 5e-324};
    std::vector<double> out(input.size());
    std::vector<double> scale = {42.0, 43.0};
    normalizeChannels(input.data(), 3, 2, 0, out.data(), scale.data());
    expectSame(input, out);
    expectSame({42.0, 43.0}, scale);
}

TEST(NormalizeChannels, WithoutScaleTheOutputIsTheSame)
{
    const std::vector<double> input = {3, -1, 4, 1, 5, 9};
    for (int32_t mode = 0; mode <= 3; ++mode) {
        std::vector<double> with(input.size()), without(input.size());
        std::vector<double> scale(4);
        normalizeChannels(input.data(), 3, 2, mode, with.data(), scale.data());
        normalizeChannels(input.data(), 3, 2, mode, without.data(), nullptr);
        expectSame(with, without);
    }
}

TEST(NormalizeChannels, EmptyChannelsGiveNaNStatisticsAndWriteNoOutput)
{
    double out = -7.0;
    std::vector<double> scale(6, -7.0);
    normalizeChannels(nullptr, 0, 3, 3, &out, scale.data());
    expectSame({kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}, scale);
    normalizeChannels(nullptr, 0, 3, 1, &out, scale.data());
    expectSame({kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}, scale);
    EXPECT_EQ(bits(-7.0), bits(out));
}

TEST(NormalizeChannels, NoChannelsWritesNothing)
{
    const double input[2] = {1, 2};
    double out[2] = {-7, -7};
    double scale[2] = {-7, -7};
    normalizeChannels(input, 2, 0, 3, out, scale);
    expectSame({-7, -7}, {out[0], out[1]});
    expectSame({-7, -7}, {scale[0], scale[1]});
}

// Each channel is computed on its own: a channel's result does not depend on its
// neighbours, and the sums run in row order (this data rounds differently in any other
// order).
TEST(NormalizeChannels, ChannelsAreIndependentAndSummedInRowOrder)
{
    const std::vector<double> a = {1e16, 1, -1e16, 1, 0.5, 3};
    const std::vector<double> b = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    std::vector<double> both(a);
    both.insert(both.end(), b.begin(), b.end());

    std::vector<double> outBoth(12), scaleBoth(4), outA(6), scaleA(2);
    normalizeChannels(both.data(), 6, 2, 3, outBoth.data(), scaleBoth.data());
    normalizeChannels(a.data(), 6, 1, 3, outA.data(), scaleA.data());
    expectSame(outA, std::vector<double>(outBoth.begin(), outBoth.begin() + 6));
    expectSame(scaleA, {scaleBoth[0], scaleBoth[1]});

    // In row order 1e16 + 1 rounds back to 1e16, so the sum is 4.5, not 6.5.
    EXPECT_EQ(bits(0.75), bits(scaleA[0]));
}

// Channels that start beyond element 2^31: 2049 channels of 2^20 samples, so the last one,
// alone in its group, starts at element 2^31 exactly, where a start formed in 32 bits wraps
// to -2^31. The input and the output are 16 GiB each, of address space only. The input's
// channels are zeros but for the last, on untouched pages that all read the one zero page
// (in huge pages where the system allows); every output channel but the last is one 8 MiB
// page set (a memfd) mapped again and again, so all their outputs land on the same memory.
// The last channel has input and output pages of its own, and beside each buffer lie 16 GiB
// of untouched address space, where a wrapped start would read zeros and write unseen.
// Each channel's results must be those it gives alone.
class Mapping {
public:
    explicit Mapping(size_t bytes) : bytes_(bytes)
    {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        base_ = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
    }
    ~Mapping()
    {
        if (base_) {
            munmap(base_, bytes_);
        }
    }
    char* base() const { return base_; }

    // Maps `copies` views of the file at `offset` onward, one after the other.
    bool repeat(size_t offset, int fd, size_t fileBytes, int32_t copies)
    {
        for (int32_t k = 0; k < copies; ++k) {
            void* want = base_ + offset + (size_t)k * fileBytes;
            void* got = mmap(want, fileBytes, PROT_READ | PROT_WRITE,
                             MAP_SHARED | MAP_FIXED | MAP_POPULATE, fd, 0);
            if (got != want) {
                return false;
            }
        }
        return true;
    }

private:
    size_t bytes_;
    char* base_;
};

int sharedPages(size_t bytes)
{
    const int fd = memfd_create("channel", 0);
    if (fd >= 0 && ftruncate(fd, (off_t)bytes) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST(NormalizeChannels, ChannelsStartingBeyond32BitOffsets)
{
    const int32_t nSamples = 1 << 20;
    const int32_t nChannels = 2049;
    const int32_t last = nChannels - 1;
    const size_t channelBytes = (size_t)nSamples * sizeof(double);
    const size_t matrixBytes = (size_t)nChannels * channelBytes;
    const size_t gap = (size_t{1} << 31) * sizeof(double);
    // gap, input, gap, output
    Mapping space(2 * (gap + matrixBytes));
    const int outFd = sharedPages(channelBytes);
    const size_t inAt = gap;
    const size_t outAt = 2 * gap + matrixBytes;
    if (!space.base() || outFd < 0 || !space.repeat(outAt, outFd, channelBytes, last)) {
        if (outFd >= 0) {
            close(outFd);
        }
        GTEST_SKIP() << "no 64 GiB of address space or no shared memory here";
    }
    madvise(space.base(), inAt + matrixBytes, MADV_HUGEPAGE);
    double* input = reinterpret_cast<double*>(space.base() + inAt);
    double* out = reinterpret_cast<double*>(space.base() + outAt);
    double* lastInput = input + (int64_t)last * nSamples;
    for (int32_t i = 0; i < nSamples; ++i) {
        lastInput[i] = -3.0 + (i % 7);
    }
    std::vector<double> scale(nChannels, -7.0);
    normalizeChannels(input, nSamples, nChannels, 1, out, scale.data());

    // Channel 0 alone stands for every channel of zeros, then the last channel.
    std::vector<double> alone(nSamples);
    double aloneMean;
    for (int32_t j : {0, last}) {
        normalizeChannels(input + (int64_t)j * nSamples, nSamples, 1, 1, alone.data(), &aloneMean);
        const double* got = out + (int64_t)j * nSamples;
        int32_t i = 0;
        while (i < nSamples && bits(got[i]) == bits(alone[i])) {
            ++i;
        }
        EXPECT_EQ(nSamples, i) << "channel " << j << ": sample " << i << " is " << got[i]
                               << ", alone " << alone[i];
        for (int32_t k = j; k <= (j == 0 ? last - 1 : last); ++k) {
            ASSERT_EQ(bits(aloneMean), bits(scale[k])) << "mean of channel " << k;
        }
    }
    close(outFd);
}

} // namespace
