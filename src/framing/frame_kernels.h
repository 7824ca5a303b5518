// SPDX-License-Identifier: BSD-3-Clause
#ifndef FRAMING_FRAME_KERNELS_H
#define FRAMING_FRAME_KERNELS_H

#include <stdint.h>

/*
 * The kernel behind frameSignal, for the tests and benchmarks that must run each choice
 * whatever frameSignal would pick: the same arguments and result as frameSignal, plus
 * streaming (write frames with stores that bypass the cache). Both choices give the same
 * bits. frameKernelStreams is the choice frameSignal makes for a given output size (for
 * blockSize and nFrames of 1 or more; with nothing to compute the kernel returns at once,
 * whatever the choice).
 */
void frameSignalKernel(const double* input, int32_t blockSize, int32_t hopSize,
                       const double* window, int32_t nFrames, double* frames, bool streaming);

bool frameKernelStreams(int32_t blockSize, int32_t nFrames);

#endif
