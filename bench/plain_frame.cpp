// SPDX-License-Identifier: BSD-3-Clause
// The entry point built over the plain routine, to time the deliverable as it was before
// the fast kernels, through the same host.
#include "frame_signal.h"
#include "definition.h"

void frameSignal(const double* input, int32_t blockSize, int32_t hopSize, const double* window,
                 int32_t nFrames, double* frames)
{
    frameSignalPlain(input, blockSize, hopSize, window, nFrames, frames);
}
