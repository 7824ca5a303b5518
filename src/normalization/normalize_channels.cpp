// SPDX-License-Identifier: BSD-3-Clause
// Must match the definition, src/definition/normalize_definition.cpp, bit for bit.
#include "../simd/fp_exact.h" // first: every operation stays as written
#include "normalize_channels.h"
#include "normalize_kernels.h"

#include "../simd/cpu_check.h"
#include "../simd/kernel_choice.h"
#include "../simd/vec2.h"
#include "../simd/vec4.h"

/*
 * The order of every operation below is part of the result: per channel one accumulator
 * per sum, in row order, each square rounded before it is added, true divisions by the
 * square root. The build forbids contraction into fused multiply-adds.
 *
 * Speed comes only from doing independent work side by side: up to four channels are
 * accumulated at once, each in its own vector lane (so each lane still adds its channel's
 * samples one after the other, from row 0 up), and the output pass works on two
 * neighbouring samples of one channel per vector operation (four with AVX in the division
 * modes, where the CPU has it, since division is then the bound, in cache and streamed
 * alike). Each lane rounds its subtraction and division exactly as the scalar operation
 * does, and every element takes the same steps in the same order (first - mean, then
 * / divisor), so the vector width changes no result.
 */

namespace {

// Sums (and, with squares, sums of squares) of four channels whose samples lie `stride`
// apart, lane c holding channel c. Each lane adds its own samples in row order.
template <bool squares>
void accumulate4(const double* x, int64_t stride, int32_t n, double* s, double* q)
{
    const double* x0 = x;
    const double* x1 = x + stride;
    const double* x2 = x + 2 * stride;
    const double* x3 = x + 3 * stride;
    vec2 s01 = {0.0, 0.0};
    vec2 s23 = {0.0, 0.0};
    vec2 q01 = {0.0, 0.0};
    vec2 q23 = {0.0, 0.0};
    for (int32_t i = 0; i < n; ++i) {
        const vec2 a = {x0[i], x1[i]};
        const vec2 b = {x2[i], x3[i]};
        s01 = s01 + a;
        s23 = s23 + b;
        if (squares) {
            q01 = q01 + a * a;
            q23 = q23 + b * b;
        }
    }
    s[0] = s01[0];
    s[1] = s01[1];
    s[2] = s23[0];
    s[3] = s23[1];
    q[0] = q01[0];
    q[1] = q01[1];
    q[2] = q23[0];
    q[3] = q23[1];
}

// The same for two channels, lane c holding channel c, each in row order.
template <bool squares>
void accumulate2(const double* x, int64_t stride, int32_t n, double* s, double* q)
{
    const double* x0 = x;
    const double* x1 = x + stride;
    vec2 s01 = {0.0, 0.0};
    vec2 q01 = {0.0, 0.0};
    for (int32_t i = 0; i < n; ++i) {
        const vec2 a = {x0[i], x1[i]};
        s01 = s01 + a;
        if (squares) {
            q01 = q01 + a * a;
        }
    }
    s[0] = s01[0];
    s[1] = s01[1];
    q[0] = q01[0];
    q[1] = q01[1];
}

// One channel: one accumulator per sum, in row order.
template <bool squares>
void accumulate1(const double* x, int32_t n, double* s, double* q)
{
    double s0 = 0.0;
    double q0 = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        s0 = s0 + x[i];
        if (squares) {
            q0 = q0 + x[i] * x[i];
        }
    }
    s[0] = s0;
    q[0] = q0;
}

// One output element (T = double) or two neighbouring ones (T = vec2) of the given mode.
template <int mode, typename T>
inline T outputValue(T x, T mean, T divisor)
{
    if (mode == 0) {
        return x;
    }
    if (mode == 1) {
        return x - mean;
    }
    if (mode == 2) {
        return x / divisor;
    }
    return (x - mean) / divisor;
}

// y[i] = x[i], x[i] - mean, x[i] / divisor or (x[i] - mean) / divisor for i in 0..n-1, in
// memory order.
// Streaming stores need 16-byte alignment: a misaligned first element is written alone.
template <int mode, bool streaming>
void outputPass(const double* x, double* y, int64_t n, double mean, double divisor)
{
    int64_t i = 0;
    if (streaming && n > 0 && !aligned16(y)) {
        y[0] = outputValue<mode>(x[0], mean, divisor);
        i = 1;
    }
    const vec2 m = {mean, mean};
    const vec2 divisors = {divisor, divisor};
    for (; i + 4 <= n; i += 4) {
        const vec2 a = outputValue<mode>(load2(x + i), m, divisors);
        const vec2 b = outputValue<mode>(load2(x + i + 2), m, divisors);
        put2<streaming>(y + i, a);
        put2<streaming>(y + i + 2, b);
    }
    for (; i < n; ++i) {
        y[i] = outputValue<mode>(x[i], mean, divisor);
    }
}

// outputPass for modes 2 and 3, four samples per division, each element as in outputPass.
// Streaming stores need 32-byte alignment here: the (up to three) elements before y's
// first 32-byte boundary are written one by one, as is the tail.
template <int mode, bool streaming>
SIMD_AVX void outputPassAvx(const double* x, double* y, int64_t n, double mean, double divisor)
{
    int64_t i = 0;
    for (; streaming && i < n && !aligned32(y + i); ++i) {
        y[i] = outputValue<mode>(x[i], mean, divisor);
    }
    const vec4 m = {mean, mean, mean, mean};
    const vec4 divisors = {divisor, divisor, divisor, divisor};
    for (; i + 8 <= n; i += 8) {
        vec4 a = *(const vec4u*)(x + i);
        vec4 b = *(const vec4u*)(x + i + 4);
        if (mode == 3) {
            a = a - m;
            b = b - m;
        }
        put4<streaming>(y + i, a / divisors);
        put4<streaming>(y + i + 4, b / divisors);
    }
    for (; i < n; ++i) {
        y[i] = outputValue<mode>(x[i], mean, divisor);
    }
}

// Whether a variant (normalize_kernels.h) writes with stores that bypass the cache.
constexpr bool variantStreams(int variant)
{
    return variant == normStreamingSse2 || variant == normStreamingAvx;
}

template <int variant>
void outputChannel(int32_t normFlag, const double* x, double* y, int64_t n, double mean,
                   double divisor)
{
    const bool streaming = variantStreams(variant);
    if (normFlag == 1) {
        outputPass<1, streaming>(x, y, n, mean, divisor);
    } else if (variant == normCachedAvx || variant == normStreamingAvx) {
        if (normFlag == 2) {
            outputPassAvx<2, streaming>(x, y, n, mean, divisor);
        } else {
            outputPassAvx<3, streaming>(x, y, n, mean, divisor);
        }
    } else if (normFlag == 2) {
        outputPass<2, streaming>(x, y, n, mean, divisor);
    } else {
        outputPass<3, streaming>(x, y, n, mean, divisor);
    }
}

// Channels first .. first + count - 1 (count 1, 2 or 4): statistics, then output.
template <bool squares, int variant>
void normalizeGroup(const double* input, int32_t nSamples, int32_t first, int32_t count,
                    int32_t normFlag, double* out, double* scale)
{
    const int64_t start = (int64_t)first * nSamples;
    double s[4];
    double q[4];
    if (count == 4) {
        accumulate4<squares>(input + start, nSamples, nSamples, s, q);
    } else if (count == 2) {
        accumulate2<squares>(input + start, nSamples, nSamples, s, q);
    } else {
        accumulate1<squares>(input + start, nSamples, s, q);
    }

    const double n = (double)nSamples;
    double mean[4];
    double divisor[4];
    for (int32_t c = 0; c < count; ++c) {
        const int64_t j = first + c;
        mean[c] = s[c] / n;
        double variance = 0.0;
        divisor[c] = 0.0;
        if (squares) {
            variance = q[c] / n - mean[c] * mean[c];
            divisor[c] = __builtin_sqrt(variance);
        }
        if (scale) {
            if (normFlag == 1) {
                scale[j] = mean[c];
            } else if (normFlag == 2) {
                scale[j] = variance;
            } else {
                scale[2 * j] = mean[c];
                scale[2 * j + 1] = variance;
            }
        }
    }
    for (int32_t c = 0; c < count; ++c) {
        const int64_t offset = start + (int64_t)c * nSamples;
        outputChannel<variant>(normFlag, input + offset, out + offset, nSamples, mean[c],
                               divisor[c]);
    }
}

template <int variant>
void normalizeAll(const double* input, int32_t nSamples, int32_t nChannels, int32_t normFlag,
                  double* out, double* scale, int32_t width)
{
    if (normFlag == 0) {
        const int64_t n = (int64_t)nSamples * nChannels;
        outputPass<0, variantStreams(variant)>(input, out, n, 0.0, 0.0);
        return;
    }
    int32_t j = 0;
    while (j < nChannels) {
        int32_t count = 1;
        if (width >= 4 && nChannels - j >= 4) {
            count = 4;
        } else if (width >= 2 && nChannels - j >= 2) {
            count = 2;
        }
        if (normFlag == 1) {
            normalizeGroup<false, variant>(input, nSamples, j, count, normFlag, out, scale);
        } else {
            normalizeGroup<true, variant>(input, nSamples, j, count, normFlag, out, scale);
        }
        j += count;
    }
}

// normalizeAll, then, after stores that bypass the cache, the one fence that orders them
// before whatever the caller does next.
template <int variant>
void normalizeAllFenced(const double* input, int32_t nSamples, int32_t nChannels, int32_t normFlag,
                        double* out, double* scale, int32_t width)
{
    normalizeAll<variant>(input, nSamples, nChannels, normFlag, out, scale, width);
    if (variantStreams(variant)) {
        streamFence();
    }
}

} // namespace

void normalizeChannelsKernel(const double* input, int32_t nSamples, int32_t nChannels,
                             int32_t normFlag, double* out, double* scale, int32_t width,
                             int32_t variant)
{
    if (variant == normStreamingSse2) {
        normalizeAllFenced<normStreamingSse2>(input, nSamples, nChannels, normFlag, out, scale,
                                              width);
    } else if (variant == normStreamingAvx) {
        normalizeAllFenced<normStreamingAvx>(input, nSamples, nChannels, normFlag, out, scale,
                                             width);
    } else if (variant == normCachedAvx) {
        normalizeAllFenced<normCachedAvx>(input, nSamples, nChannels, normFlag, out, scale, width);
    } else {
        normalizeAllFenced<normCachedSse2>(input, nSamples, nChannels, normFlag, out, scale, width);
    }
}

// The one place that chooses a kernel, by shape first, so that a small call pays for no
// CPU check: outputs beyond the cache are streamed; the division modes use AVX where the
// CPU has it and the call is large enough to repay asking (every streamed call is).
int32_t normalizeKernelVariant(int32_t nSamples, int32_t nChannels, int32_t normFlag)
{
    const int64_t elements = (int64_t)nSamples * nChannels;
    const bool division = normFlag == 2 || normFlag == 3;
    if (elements * 8 >= streamingBytes) {
        return division && cpuHasAvx() ? normStreamingAvx : normStreamingSse2;
    }
    if (division && elements >= avxElements && cpuHasAvx()) {
        return normCachedAvx;
    }
    return normCachedSse2;
}

void normalizeChannels(const double* input, int32_t nSamples, int32_t nChannels, int32_t normFlag,
                       double* out, double* scale)
{
    // Empty channels without statistics to hand back leave nothing to write; a 0 x 2^31-1
    // input would otherwise cost seconds of work on nothing.
    if (nSamples == 0 && (scale == nullptr || normFlag == 0)) {
        return;
    }
    // Four channels at a time wherever four are left: the narrower groups only take the
    // channels that remain.
    normalizeChannelsKernel(input, nSamples, nChannels, normFlag, out, scale, 4,
                            normalizeKernelVariant(nSamples, nChannels, normFlag));
}
