// SPDX-License-Identifier: BSD-3-Clause
// The entry point built over the plain routine, to time the deliverable as it was before
// the fast kernels, through the same host.
#include "normalize_channels.h"
#include "definition.h"

void normalizeChannels(const double* input, int32_t nSamples, int32_t nChannels, int32_t normFlag,
                       double* out, double* scale)
{
    normalizeChannelsPlain(input, nSamples, nChannels, normFlag, out, scale);
}
