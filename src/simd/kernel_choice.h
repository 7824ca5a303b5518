// SPDX-License-Identifier: BSD-3-Clause
/*
 * What the two kernel selectors share: normalizeKernelVariant (normalization/
 * normalize_channels.cpp) and frameKernelStreams (framing/frame_signal.cpp) both stream an
 * output of at least streamingBytes. The CPU check the first one also asks is cpu_check.h.
 */
#ifndef SIMD_KERNEL_CHOICE_H
#define SIMD_KERNEL_CHOICE_H

#include <stdint.h>

/* Outputs at least this large are written with streaming stores: they would not stay in
   the cache anyway, and skipping it saves the read of every output line. Below it the
   output is likely to be read again soon, and ordinary stores are faster. */
static const int64_t streamingBytes = (int64_t)4 << 20;

#endif
