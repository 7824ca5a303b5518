// SPDX-License-Identifier: BSD-3-Clause
// Must match the definition, src/definition/frame_definition.cpp, bit for bit.
#include "../simd/fp_exact.h" // first: every operation stays as written
#include "frame_signal.h"
#include "frame_kernels.h"

#include "../simd/kernel_choice.h"
#include "../simd/vec2.h"

/*
 * One pass over the output in memory order; each frame of the input and the window are
 * read front to back. Every element is one product input * window, so computing two
 * neighbouring elements per vector operation changes no result.
 */

namespace {

template <bool streaming>
void frameAll(const double* input, int32_t blockSize, int32_t hopSize, const double* window,
              int32_t nFrames, double* frames)
{
    const int64_t n = blockSize;
    for (int64_t f = 0; f < nFrames; ++f) {
        const double* x = input + f * hopSize;
        double* y = frames + f * blockSize;
        int64_t j = 0;
        // Streaming stores need 16-byte alignment: a misaligned first element goes alone.
        if (streaming && !aligned16(y)) {
            y[0] = x[0] * window[0];
            j = 1;
        }
        for (; j + 4 <= n; j += 4) {
            const vec2 a = load2(x + j) * load2(window + j);
            const vec2 b = load2(x + j + 2) * load2(window + j + 2);
            put2<streaming>(y + j, a);
            put2<streaming>(y + j + 2, b);
        }
        for (; j < n; ++j) {
            y[j] = x[j] * window[j];
        }
    }
}

} // namespace

void frameSignalKernel(const double* input, int32_t blockSize, int32_t hopSize,
                       const double* window, int32_t nFrames, double* frames, bool streaming)
{
    if (nFrames <= 0 || blockSize <= 0) {
        return;
    }
    if (streaming) {
        frameAll<true>(input, blockSize, hopSize, window, nFrames, frames);
        streamFence();
    } else {
        frameAll<false>(input, blockSize, hopSize, window, nFrames, frames);
    }
}

// The one place that chooses a kernel: by output size only.
bool frameKernelStreams(int32_t blockSize, int32_t nFrames)
{
    return (int64_t)blockSize * nFrames * 8 >= streamingBytes;
}

// The kernel that frameKernelStreams chooses for this output.
void frameSignal(const double* input, int32_t blockSize, int32_t hopSize, const double* window,
                 int32_t nFrames, double* frames)
{
    frameSignalKernel(input, blockSize, hopSize, window, nFrames, frames,
                      frameKernelStreams(blockSize, nFrames));
}
