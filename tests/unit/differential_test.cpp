// SPDX-License-Identifier: BSD-3-Clause
// The fast kernels against the plain routines, bit for bit, over awkward shapes, values and
// alignments. Every kernel choice runs, whatever the selection would pick on this machine.
#include "frame_kernels.h"
#include "frame_signal.h"
#include "normalize_channels.h"
#include "normalize_kernels.h"
#include "definition.h"

#include "bits.h"
#include "../../src/simd/cpu_check.h"

#include <functional>
#include <string>

namespace {

const double kGuard = -98765.0;

// Deterministic samples: ordinary values of mixed scale and sign, with NaN, infinities,
// signed zeros and runs of equal values mixed in when `specials` is set.
std::vector<double> samples(size_t count, uint64_t seed, bool specials)
{
    std::vector<double> v(count);
    uint64_t state = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    for (size_t i = 0; i < count; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const uint32_t r = (uint32_t)(state >> 33);
        double x = ((double)(r % 2000001) - 1000000.0) / 1000.0;
        if (r % 7 == 0) {
            x *= 1e150;
        }
        if (specials) {
            switch (r % 97) {
            case 0: x = kNaN; break;
            case 1: x = kInf; break;
            case 2: x = -kInf; break;
            case 3: x = -0.0; break;
            case 4: x = 0.1; break;
            default: break;
            }
        }
        v[i] = x;
    }
    return v;
}

// A buffer whose data starts `offset` doubles past a 32-byte boundary, with two guards
// right before it and `guards` after; contents() takes the guards too, so a write just
// before a misaligned start shows as well as one past the end.
struct Buffer {
    std::vector<double> storage;
    double* begin; // the first guard
    double* data;
    double* end; // one past the last guard
};

Buffer buffer(size_t count, size_t offset, size_t guards = 3)
{
    const size_t leading = 2;
    Buffer b;
    b.storage.assign(leading + offset + count + guards + 4, kGuard);
    double* base = b.storage.data();
    while (((uintptr_t)base & 31) != 0) {
        ++base;
    }
    b.data = base + leading + offset;
    b.begin = b.data - leading;
    b.end = b.data + count + guards;
    return b;
}

std::vector<double> contents(const Buffer& b) { return std::vector<double>(b.begin, b.end); }

// Bits must agree exactly; a NaN result only has to be a NaN, since which operand's
// payload an addition passes on depends on the order in which the compiler feeds the
// operands (mode 0 copies, and compares every bit).
void expectSameBits(const std::vector<double>& expected, const std::vector<double>& actual,
                    bool exactNaN, const std::string& what)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const bool bothNaN = std::isnan(expected[i]) && std::isnan(actual[i]);
        if (bothNaN && !exactNaN) {
            continue;
        }
        ASSERT_EQ(bits(expected[i]), bits(actual[i]))
            << what << ", element " << i << ": " << actual[i] << " expected " << expected[i];
    }
}

using NormKernel = std::function<void(const double*, int32_t, int32_t, int32_t, double*, double*)>;

std::vector<std::pair<std::string, NormKernel>> normKernels()
{
    std::vector<std::pair<std::string, NormKernel>> kernels;
    kernels.emplace_back("selected", normalizeChannels);
    const char* variantNames[] = {" cached", " streaming", " avx", " avx streaming"};
    const int32_t variants = cpuHasAvx() ? 4 : 2;
    for (int32_t width : {1, 2, 4}) {
        for (int32_t variant = 0; variant < variants; ++variant) {
            kernels.emplace_back("width " + std::to_string(width) + variantNames[variant],
                                 [width, variant](const double* x, int32_t n, int32_t c,
                                                  int32_t flag, double* out, double* scale) {
                                     normalizeChannelsKernel(x, n, c, flag, out, scale, width,
                                                             variant);
                                 });
        }
    }
    return kernels;
}

void compareNormalization(const std::vector<double>& data, int32_t nSamples, int32_t nChannels,
                          int32_t normFlag, size_t inOffset, size_t outOffset, bool withScale,
                          const std::string& shape)
{
    const size_t count = (size_t)nSamples * nChannels;
    Buffer in = buffer(count, inOffset);
    std::copy(data.begin(), data.begin() + count, in.data);
    const size_t scaleCount = (size_t)(normFlag == 3 ? 2 : 1) * nChannels;

    Buffer expectedOut = buffer(count, 0);
    Buffer expectedScale = buffer(scaleCount, 0);
    normalizeChannelsPlain(in.data, nSamples, nChannels, normFlag, expectedOut.data,
                           withScale ? expectedScale.data : nullptr);

    for (const auto& kernel : normKernels()) {
        Buffer out = buffer(count, outOffset);
        Buffer scale = buffer(scaleCount, (outOffset + 1) & 1);
        kernel.second(in.data, nSamples, nChannels, normFlag, out.data,
                      withScale ? scale.data : nullptr);
        const std::string what = shape + ", " + kernel.first;
        expectSameBits(contents(expectedOut), contents(out), normFlag == 0, what + ", out");
        expectSameBits(contents(expectedScale), contents(scale), false, what + ", scale");
    }
}

TEST(Differential, NormalizationShapesModesAlignments)
{
    const int32_t sampleCounts[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 31, 33, 100, 1001, 3001};
    for (int32_t nChannels = 1; nChannels <= 17; ++nChannels) {
        for (int32_t nSamples : sampleCounts) {
            const bool specials = (nSamples + nChannels) % 3 == 0;
            const std::vector<double> data = samples((size_t)nSamples * nChannels,
                                                     nSamples * 31 + nChannels, specials);
            for (int32_t normFlag = 0; normFlag <= 3; ++normFlag) {
                // The output at every offset from a 32-byte boundary, as the AVX
                // streaming stores see it, with the input at either 16-byte one.
                for (size_t offsets = 0; offsets < 8; ++offsets) {
                    const std::string shape =
                        std::to_string(nSamples) + " x " + std::to_string(nChannels) + ", mode " +
                        std::to_string(normFlag) + ", offsets " + std::to_string(offsets & 1) +
                        "/" + std::to_string(offsets >> 1);
                    compareNormalization(data, nSamples, nChannels, normFlag, offsets & 1,
                                         offsets >> 1, offsets != 7, shape);
                    if (HasFatalFailure()) {
                        return;
                    }
                }
            }
        }
    }
}

// Channels of equal values, where the one-pass variance lands just below, at or just
// above zero and the outputs become NaN, infinities or finite values.
TEST(Differential, NormalizationConstantChannels)
{
    const double values[] = {0.1, 1.0, -3.7, 1e-300, 1e200, 0.0, -0.0};
    for (double v : values) {
        for (int32_t nSamples : {1, 2, 3, 5, 10, 99}) {
            std::vector<double> data((size_t)nSamples * 6, v);
            for (int32_t normFlag = 0; normFlag <= 3; ++normFlag) {
                compareNormalization(data, nSamples, 6, normFlag, 1, 0, true,
                                     "constant " + std::to_string(v));
            }
        }
    }
}

// The selection by shape, and a call large enough that it picks a streaming kernel.
TEST(Differential, NormalizationSelectedAtStreamingSize)
{
    const int32_t inCache = cpuHasAvx() ? normCachedAvx : normCachedSse2;
    const int32_t streamed = cpuHasAvx() ? normStreamingAvx : normStreamingSse2;
    EXPECT_EQ(streamed, normalizeKernelVariant(70001, 8, 3));
    EXPECT_EQ(streamed, normalizeKernelVariant(524288, 1, 2));
    EXPECT_EQ(inCache, normalizeKernelVariant(524287, 1, 3));
    EXPECT_EQ(normStreamingSse2, normalizeKernelVariant(70001, 8, 1));
    EXPECT_EQ(normStreamingSse2, normalizeKernelVariant(70001, 8, 0));
    EXPECT_EQ(inCache, normalizeKernelVariant(4096, 8, 3));
    EXPECT_EQ(inCache, normalizeKernelVariant(8192, 1, 2));
    EXPECT_EQ(normCachedSse2, normalizeKernelVariant(8191, 1, 3));
    EXPECT_EQ(normCachedSse2, normalizeKernelVariant(4096, 8, 1));
    EXPECT_EQ(normCachedSse2, normalizeKernelVariant(4096, 8, 0));
    EXPECT_EQ(normCachedSse2, normalizeKernelVariant(64, 1, 3));
    const std::vector<double> data = samples(70001 * 8, 7, true);
    for (int32_t normFlag = 0; normFlag <= 3; ++normFlag) {
        compareNormalization(data, 70001, 8, normFlag, 1, 1, true, "70001 x 8");
    }
}

void compareFraming(int32_t blockSize, int32_t hopSize, int32_t nFrames, size_t offsets)
{
    const size_t inputCount = nFrames > 0 ? (size_t)(nFrames - 1) * hopSize + blockSize : 0;
    const size_t outCount = nFrames > 0 ? (size_t)blockSize * nFrames : 0;
    Buffer in = buffer(inputCount, offsets & 1);
    Buffer window = buffer(blockSize, (offsets >> 1) & 1);
    const std::vector<double> x = samples(inputCount, blockSize * 100 + hopSize, true);
    const std::vector<double> w = samples(blockSize, blockSize, blockSize % 5 == 0);
    std::copy(x.begin(), x.end(), in.data);
    std::copy(w.begin(), w.end(), window.data);

    Buffer expected = buffer(outCount, 0);
    frameSignalPlain(in.data, blockSize, hopSize, window.data, nFrames, expected.data);

    const std::string shape = "blockSize " + std::to_string(blockSize) + ", hopSize " +
                              std::to_string(hopSize) + ", nFrames " + std::to_string(nFrames) +
                              ", offsets " + std::to_string(offsets);
    for (int kernel = 0; kernel < 3; ++kernel) {
        Buffer out = buffer(outCount, (offsets >> 2) & 1);
        if (kernel == 0) {
            frameSignal(in.data, blockSize, hopSize, window.data, nFrames, out.data);
        } else {
            frameSignalKernel(in.data, blockSize, hopSize, window.data, nFrames, out.data,
                              kernel == 2);
        }
        const char* names[] = {"selected", "cached", "streaming"};
        expectSameBits(contents(expected), contents(out), false, shape + ", " + names[kernel]);
    }
}

TEST(Differential, FramingHopsBlocksAlignments)
{
    for (int32_t blockSize = 1; blockSize <= 67; ++blockSize) {
        const int32_t hops[] = {0, 1, blockSize / 2, blockSize - 1, blockSize, blockSize + 3};
        for (int32_t hopSize : hops) {
            for (int32_t nFrames : {0, 1, 2, 5, 13}) {
                for (size_t offsets = 0; offsets < 8; ++offsets) {
                    compareFraming(blockSize, hopSize, nFrames, offsets);
                    if (HasFatalFailure()) {
                        return;
                    }
                }
            }
        }
    }
}

TEST(Differential, FramingSelectedAtStreamingSize)
{
    ASSERT_TRUE(frameKernelStreams(1024, 1024));
    ASSERT_FALSE(frameKernelStreams(16, 1));
    // 4 MiB of output exactly streams, one element less does not.
    EXPECT_TRUE(frameKernelStreams(1024, 512));
    EXPECT_FALSE(frameKernelStreams(524287, 1));
    compareFraming(1024, 512, 1024, 5);
    compareFraming(1023, 511, 1025, 2);
}

} // namespace
