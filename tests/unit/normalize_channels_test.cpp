// SPDX-License-Identifier: BSD-3-Clause
// normalizeChannels on plain arrays. Expected doubles are compared by their bits.
#include "normalize_channels.h"

#include "bits.h"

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
        Row{"mode2", {1, 2, 3, 4}, 4, 2,
            {0.8944271909999159, 1.7888543819998317, 2.6832815729997477, 3.5777087639996634},
            {1.25}},
        Row{"mode3", {1, 2, 3, 4}, 4, 3,
            {-1.3416407864998738, -0.4472135954999579, 0.4472135954999579, 1.3416407864998738},
            {2.5, 1.25}},
        // 14/3 - 4 rounds to 0.666666666666667; from the deviations it would be
        // 0.6666666666666666, and with the n - 1 divisor 1.
        Row{"onePassVariance", {1, 2, 3}, 3, 3,
            {-1.2247448713915887, 0.0, 1.2247448713915887}, {2.0, 0.666666666666667}},
        Row{"trueDivision", {1, 7}, 2, 2, {0.3333333333333333, 2.3333333333333335}, {9}},
        Row{"equalSamplesNegativeVariance", {0.1, 0.1, 0.1}, 3, 3, {kNaN, kNaN, kNaN},
            {0.10000000000000002, -1.734723475976807e-18}},
        Row{"twoChannels", {1, 2, 3, 4, 1, 7, 1, 7}, 4, 3,
            {-1.3416407864998738, -0.4472135954999579, 0.4472135954999579, 1.3416407864998738,
             -1, 1, -1, 1},
            {2.5, 1.25, 4, 9}},
        Row{"nanStaysInItsChannel", {1, kNaN, 1, 7}, 2, 2,
            {kNaN, kNaN, 0.3333333333333333, 2.3333333333333335}, {kNaN, 9}},
        Row{"oneSampleMode2", {5, -5, 0}, 1, 2, {kInf, -kInf, kNaN}, {0, 0, 0}},
        Row{"oneSampleMode3", {-5}, 1, 3, {kNaN}, {-5, 0}},
        Row{"infiniteSample", {kInf, 1}, 2, 1, {kNaN, -kInf}, {kInf}}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(NormalizeChannels, ModeZeroCopiesEveryBitAndLeavesScale)
{
    const std::vector<double> input = {-0.0, kInf, -kInf, fromBits(0x7ff4000000000001),
                                       fromBits(0xfff8000000000abc), 5e-324};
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

} // namespace
