// SPDX-License-Identifier: BSD-3-Clause
#ifndef FRAMING_FRAME_SIGNAL_H
#define FRAMING_FRAME_SIGNAL_H

#include <stdint.h>

/*
 * Cuts a signal into nFrames frames of blockSize samples whose starts lie hopSize samples
 * apart, weights each frame by the window, and writes frame f as column f of the
 * column-major blockSize x nFrames matrix frames:
 *
 *   frames[f * blockSize + j] = input[f * hopSize + j] * window[j]
 *
 * one double product per element, offsets in 64-bit arithmetic. With nFrames <= 0 or
 * blockSize <= 0 nothing is read or written.
 *
 * The caller guarantees, when blockSize > 0 and nFrames > 0: input holds at least
 * (nFrames - 1) * hopSize + blockSize samples, hopSize >= 0 when nFrames >= 2, window holds
 * at least blockSize samples, and frames (blockSize * nFrames values) overlaps neither.
 * The routine writes frames only, allocates nothing and cannot fail.
 */
void frameSignal(const double* input, int32_t blockSize, int32_t hopSize, const double* window,
                 int32_t nFrames, double* frames);

#endif
