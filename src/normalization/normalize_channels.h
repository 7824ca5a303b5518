// SPDX-License-Identifier: BSD-3-Clause
#ifndef NORMALIZATION_NORMALIZE_CHANNELS_H
#define NORMALIZATION_NORMALIZE_CHANNELS_H

#include <stdint.h>

/*
 * Normalizes every channel (column) of a column-major nSamples x nChannels matrix on its
 * own. Sample i of channel j is input[j * nSamples + i]; out has the same layout.
 *
 *   normFlag 0: out = x                          scale: not written
 *   normFlag 1: out = x - mean                   scale[j] = mean
 *   normFlag 2: out = x / sqrt(variance)         scale[j] = variance
 *   normFlag 3: out = (x - mean) / sqrt(variance) scale[2j] = mean, scale[2j + 1] = variance
 *
 * mean = s / n and variance = q / n - mean * mean, from one pass that adds the samples (s)
 * and their squares (q) in row order, one accumulator each. The variance is the population
 * one, and nothing is guarded: zero, negative and non-finite values give the plain IEEE
 * results. scale may be null; otherwise it holds as many values as the mode needs.
 *
 * The caller passes normFlag in 0..3 and buffers of the stated sizes; out must not overlap
 * input. The routine writes out and scale only, allocates nothing and cannot fail.
 */
void normalizeChannels(const double* input, int32_t nSamples, int32_t nChannels, int32_t normFlag,
                       double* out, double* scale);

#endif
