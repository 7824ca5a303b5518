// SPDX-License-Identifier: BSD-3-Clause
// The fence's place on every streaming path. The routines are built here with their
// streaming stores and their fence counted (store_probe.h): after every kernel call that
// made a streaming store, of either kind, the fence came once and no streaming store came
// after it; a call of a cached kernel makes neither. The shape check counts fences per file,
// so it cannot see a fence moved before the work or dropped from one of the kernels.
#include "../../src/simd/cpu_check.h"
#include "frame_kernels.h"
#include "normalize_kernels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Probe {
    int64_t stores16 = 0; // 16-byte streaming stores (SSE2)
    int64_t stores32 = 0; // 32-byte streaming stores (AVX)
    int64_t fences = 0;
    int64_t storesAfterFence = 0; // streaming stores since the last fence (or the start)
};

Probe probe;

// What one call did, checked: false, with one failure naming the call (what), if it broke
// the order.
bool fenceOrderKept(bool streaming, const std::string& what)
{
    const int64_t stores = probe.stores16 + probe.stores32;
    if (!streaming && (stores != 0 || probe.fences != 0)) {
        ADD_FAILURE() << what << ": " << stores << " streaming stores and " << probe.fences
                      << " fences in a cached kernel";
        return false;
    }
    if (streaming && stores > 0 && (probe.fences != 1 || probe.storesAfterFence != 0)) {
        ADD_FAILURE() << what << ": " << stores << " streaming stores, " << probe.fences
                      << " fences, " << probe.storesAfterFence
                      << " streaming stores after the last fence (or with none)";
        return false;
    }
    return true;
}

struct Shape {
    int32_t nSamples;
    int32_t nChannels;
};

} // namespace

void storeProbeStreaming(int bytes)
{
    (bytes == 32 ? probe.stores32 : probe.stores16) += 1;
    probe.storesAfterFence += 1;
}

void storeProbeFence()
{
    probe.fences += 1;
    probe.storesAfterFence = 0;
}

// Every variant, width and mode, on shapes whose channels end in a vector loop, in the
// element-by-element tail or both, with the output aligned and not. The AVX variants divide
// with AVX only in modes 2 and 3, which run only where the CPU has it; modes 0 and 1 of
// the same variants run everywhere.
TEST(FenceOrder, NormalizationEveryVariant)
{
    const Shape shapes[] = {{9, 5}, {16, 1}, {3, 2}, {1, 4}, {0, 3}, {37, 7}};
    const char* names[] = {"cached SSE2", "streaming SSE2", "cached AVX", "streaming AVX"};
    const bool avx = cpuHasAvx();
    int64_t seen16 = 0;
    int64_t seen32 = 0;
    for (int32_t variant = 0; variant < 4; ++variant) {
        const bool avxVariant = variant == normCachedAvx || variant == normStreamingAvx;
        const bool streaming = variant == normStreamingSse2 || variant == normStreamingAvx;
        // The first call that breaks the order stands for its variant.
        bool broken = false;
        for (int32_t normFlag = 0; normFlag <= 3 && !broken; ++normFlag) {
            if (avxVariant && normFlag >= 2 && !avx) {
                continue;
            }
            for (int32_t width = 1; width <= 4 && !broken; width *= 2) {
                for (size_t k = 0; k < sizeof shapes / sizeof shapes[0] && !broken; ++k) {
                    const Shape& s = shapes[k];
                    for (size_t offset = 0; offset < 2 && !broken; ++offset) {
                        const size_t n = (size_t)s.nSamples * s.nChannels;
                        std::vector<double> input(n + 1, 1.5);
                        for (size_t i = 0; i < n; ++i) {
                            input[i] = (double)(i % 7) - 2.0;
                        }
                        std::vector<double> out(n + 4);
                        std::vector<double> scale(2 * (size_t)s.nChannels);
                        // Output at a 32-byte boundary, then one element on.
                        double* y = out.data();
                        while (((uintptr_t)y & 31) != 0) {
                            ++y;
                        }
                        probe = Probe();
                        normalizeChannelsKernel(input.data(), s.nSamples, s.nChannels, normFlag,
                                                y + offset, scale.data(), width, variant);
                        seen16 += probe.stores16;
                        seen32 += probe.stores32;
                        broken = !fenceOrderKept(streaming,
                                                 std::string(names[variant]) + ", mode " +
                                                     std::to_string(normFlag) + ", width " +
                                                     std::to_string(width) + ", " +
                                                     std::to_string(s.nSamples) + " x " +
                                                     std::to_string(s.nChannels) + ", offset " +
                                                     std::to_string(offset));
                    }
                }
            }
        }
    }
    // Both kinds of streaming store were made (the AVX kind where the CPU has it), unless a
    // broken variant stopped early.
    if (!HasFailure()) {
        EXPECT_GT(seen16, 0);
        EXPECT_GT(seen32, avx ? 0 : -1);
    }
}

TEST(FenceOrder, FramingBothChoices)
{
    struct Call {
        int32_t blockSize, hopSize, nFrames;
    };
    const Call calls[] = {{9, 3, 4}, {4, 4, 3}, {16, 1, 2}, {3, 2, 5}, {1, 1, 1}, {5, 2, 0}};
    int64_t seen = 0;
    for (bool streaming : {false, true}) {
        bool broken = false;
        for (size_t k = 0; k < sizeof calls / sizeof calls[0] && !broken; ++k) {
            const Call& c = calls[k];
            for (size_t offset = 0; offset < 2 && !broken; ++offset) {
                const size_t needed = (size_t)(c.nFrames > 0 ? c.nFrames - 1 : 0) * c.hopSize +
                                      (size_t)c.blockSize;
                std::vector<double> input(needed, 0.5);
                std::vector<double> window((size_t)c.blockSize, 2.0);
                std::vector<double> frames((size_t)c.blockSize * c.nFrames + 4);
                double* y = frames.data();
                while (((uintptr_t)y & 15) != 0) {
                    ++y;
                }
                probe = Probe();
                frameSignalKernel(input.data(), c.blockSize, c.hopSize, window.data(), c.nFrames,
                                  y + offset, streaming);
                seen += probe.stores16;
                broken = !fenceOrderKept(streaming,
                                         std::string(streaming ? "streaming" : "cached") +
                                             ", block " + std::to_string(c.blockSize) + ", hop " +
                                             std::to_string(c.hopSize) + ", " +
                                             std::to_string(c.nFrames) + " frames, offset " +
                                             std::to_string(offset));
            }
        }
    }
    EXPECT_GT(seen, 0);
}
