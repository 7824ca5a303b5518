#ifndef NORMALIZATION_NORMALIZE_KERNELS_H
#define NORMALIZATION_NORMALIZE_KERNELS_H

#include <stdint.h>

/*
 * The kernels behind normalizeChannels, for the tests and benchmarks that must run each
 * one whatever normalizeChannels would pick. Same arguments and results as
 * normalizeChannels, plus:
 *
 *   width      how many channels are accumulated side by side: 1, 2 or 4
 *   streaming  write out with stores that bypass the cache
 *
 * Every choice gives the same bits. normalizeKernelWidth and normalizeKernelStreams are
 * the choices normalizeChannels makes for a given shape.
 */
void normalizeChannelsKernel(const double* input, int32_t nSamples, int32_t nChannels,
                             int32_t normFlag, double* out, double* scale, int32_t width,
                             bool streaming);

int32_t normalizeKernelWidth(int32_t nSamples, int32_t nChannels);
bool normalizeKernelStreams(int32_t nSamples, int32_t nChannels);

#endif
