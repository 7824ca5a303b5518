// SPDX-License-Identifier: BSD-3-Clause
/*
 * Side by side in one run: memcpy of the output's bytes, the plain routines, the fast
 * routines, and the deliverables (shipped and plain-built) called through the light host.
 *
 * Names: GROUP/SHAPE/VARIANT, VARIANT one of memcpy, plain, fast, mex (the shipped
 * .mexa64) and mexplain (the same entry point over the plain routine). The report
 * (bench/report.py) divides the medians. norm/SHAPE/chain is the floor of one channel's
 * statistics: its two sums in row order, nothing else.
 *
 *   bench DIST PLAINDIR [benchmark flags]
 */
#include "benchhost.h"
#include "frame_signal.h"
#include "normalize_channels.h"
#include "definition.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using MexFunction = void (*)(int, mxArray**, int, const mxArray**);

MexFunction loadMex(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "bench: %s\n", dlerror());
        std::exit(1);
    }
    return (MexFunction)dlsym(handle, "mexFunction");
}

struct Functions {
    MexFunction quenlat;
    MexFunction quenlatPlain;
    MexFunction brastel;
    MexFunction brastelPlain;
};

// Data touched before timing, so no page is faulted in inside a timed call.
std::vector<double> filled(size_t count, double seed)
{
    std::vector<double> v(count);
    for (size_t i = 0; i < count; ++i) {
        v[i] = seed + (double)(i % 1000) * 0.37 - (double)(i % 7);
    }
    return v;
}

void setBytes(benchmark::State& state, size_t elements)
{
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)elements * 8);
}

// call() timed, each iteration writing count doubles.
template <typename Call>
void timedLoop(benchmark::State& state, size_t count, Call call)
{
    for (auto _ : state) {
        call();
        benchmark::ClobberMemory();
    }
    setBytes(state, count);
}

void memcpyLoop(benchmark::State& state, const double* in, double* out, size_t count)
{
    timedLoop(state, count, [&] { std::memcpy(out, in, count * 8); });
}

using Body = std::function<void(benchmark::State&, int)>;

// One benchmark per variant; body(state, v) runs variant v.
void registerVariants(const std::string& name, const Body& body, bool withMex)
{
    const char* variants[] = {"memcpy", "plain", "fast", "mex", "mexplain"};
    for (int v = 0; v < (withMex ? 5 : 3); ++v) {
        benchmark::RegisterBenchmark((name + "/" + variants[v]).c_str(), [=](benchmark::State& s) {
            body(s, v);
        })->Unit(benchmark::kMicrosecond);
    }
}

// The deliverable called as the host would, each call handed the prepared output buffers
// and writing count doubles.
void mexLoop(benchmark::State& state, size_t count, MexFunction mex, int nlhs, mxArray** plhs,
             int nrhs, const mxArray** prhs)
{
    timedLoop(state, count, [&] {
        benchResetOutputs();
        mex(nlhs, plhs, nrhs, prhs);
    });
}

void normalization(const std::string& group, int32_t nSamples, int32_t nChannels, int32_t normFlag,
                   const Functions& fn, bool withMex)
{
    const std::string name = group + "/" + std::to_string(nSamples) + "x" +
                             std::to_string(nChannels) + "/mode" + std::to_string(normFlag);
    const size_t count = (size_t)nSamples * nChannels;
    auto body = [=](benchmark::State& state, int variant) {
        std::vector<double> in = filled(count, 1.5);
        std::vector<double> out = filled(count, 0.0);
        std::vector<double> scale = filled(2 * (size_t)nChannels + 2, 0.0);
        if (variant == 0) {
            memcpyLoop(state, in.data(), out.data(), count);
            return;
        }
        if (variant == 1 || variant == 2) {
            auto routine = variant == 1 ? normalizeChannelsPlain : normalizeChannels;
            timedLoop(state, count, [&] {
                routine(in.data(), nSamples, nChannels, normFlag, out.data(), scale.data());
            });
            return;
        }
        MexFunction mex = variant == 3 ? fn.quenlat : fn.quenlatPlain;
        double* buffers[2] = {out.data(), scale.data()};
        size_t capacities[2] = {count, scale.size()};
        benchSetOutputs(buffers, capacities, 2);
        mxArray* input = benchMatrix(nSamples, nChannels, in.data());
        mxArray* flag = benchScalar(normFlag);
        const mxArray* prhs[2] = {input, flag};
        mxArray* plhs[2] = {nullptr, nullptr};
        mexLoop(state, count, mex, 2, plhs, 2, prhs);
        benchFree(input);
        benchFree(flag);
    };
    registerVariants(name, body, withMex);
}

// The sums of one channel alone, as the routines form them: two chains of dependent
// additions, one sample after the other.
void chain(const std::string& group, int32_t nSamples)
{
    const std::string name = group + "/" + std::to_string(nSamples) + "x1/chain";
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
        std::vector<double> in = filled((size_t)nSamples, 1.5);
        for (auto _ : state) {
            double s = 0.0;
            double q = 0.0;
            for (int32_t i = 0; i < nSamples; ++i) {
                s = s + in[i];
                q = q + in[i] * in[i];
            }
            benchmark::DoNotOptimize(s);
            benchmark::DoNotOptimize(q);
        }
        setBytes(state, (size_t)nSamples);
    })->Unit(benchmark::kMicrosecond);
}

void framing(const std::string& group, int32_t nSamples, int32_t blockSize, int32_t hopSize,
             const Functions& fn, bool withMex)
{
    const int32_t nFrames = (nSamples - blockSize) / hopSize + 1;
    const std::string name = group + "/" + std::to_string(nSamples) + "/" +
                             std::to_string(blockSize) + "/" + std::to_string(hopSize);
    const size_t count = (size_t)blockSize * nFrames;
    auto body = [=](benchmark::State& state, int variant) {
        std::vector<double> in = filled(nSamples, 2.5);
        std::vector<double> window = filled(blockSize, 0.25);
        std::vector<double> out = filled(count, 0.0);
        if (variant == 0) {
            std::vector<double> source = filled(count, 1.0);
            memcpyLoop(state, source.data(), out.data(), count);
            return;
        }
        if (variant == 1 || variant == 2) {
            auto routine = variant == 1 ? frameSignalPlain : frameSignal;
            timedLoop(state, count, [&] {
                routine(in.data(), blockSize, hopSize, window.data(), nFrames, out.data());
            });
            return;
        }
        MexFunction mex = variant == 3 ? fn.brastel : fn.brastelPlain;
        double* buffers[1] = {out.data()};
        size_t capacities[1] = {count};
        benchSetOutputs(buffers, capacities, 1);
        mxArray* prhs[5] = {benchMatrix(nSamples, 1, in.data()), benchScalar(blockSize),
                            benchScalar(hopSize), benchMatrix(blockSize, 1, window.data()),
                            benchScalar(nFrames)};
        mxArray* plhs[1] = {nullptr};
        mexLoop(state, count, mex, 1, plhs, 5, (const mxArray**)prhs);
        for (mxArray* a : prhs) {
            benchFree(a);
        }
    };
    registerVariants(name, body, withMex);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench DIST PLAINDIR [benchmark flags]\n");
        return 2;
    }
    const std::string dist = argv[1];
    const std::string plain = argv[2];
    Functions fn;
    // BENCH_MEX_SUFFIX: this platform's file extension (the platform table, bench/CMakeLists.txt).
    const std::string suffix = BENCH_MEX_SUFFIX;
    fn.quenlat = loadMex(dist + "/quenlatMEX" + suffix);
    fn.brastel = loadMex(dist + "/brastelMEX" + suffix);
    fn.quenlatPlain = loadMex(plain + "/quenlatMEX_plain" + suffix);
    fn.brastelPlain = loadMex(plain + "/brastelMEX_plain" + suffix);

    // At the memory limit, in cache, and tiny (40 x 1 and one frame of 400: the cost of a call,
    // which the README gives).
    for (int32_t mode = 0; mode <= 3; ++mode) {
        normalization("norm", 1000000, 8, mode, fn, true);
        normalization("norm", 8000000, 1, mode, fn, true);
    }
    chain("norm", 8000000);
    normalization("norm", 4096, 8, 3, fn, true);
    normalization("norm", 32768, 1, 3, fn, true);
    normalization("norm", 64, 1, 3, fn, true);
    normalization("norm", 16, 3, 3, fn, true);
    normalization("norm", 40, 1, 3, fn, true);
    framing("frame", 10000000, 1024, 512, fn, true);
    framing("frame", 8000, 256, 128, fn, true);
    framing("frame", 16, 16, 16, fn, true);
    framing("frame", 400, 400, 400, fn, true);

    // Time per element against size: mode 3 on 8 channels, framing with half-overlapping
    // frames of 64, memcpy of the same output.
    const int32_t sweep[] = {100,    316,    1000,    3162,    10000,   31623,
                             100000, 316228, 1000000, 3162278, 10000000};
    for (int32_t n : sweep) {
        normalization("sweepnorm", (n + 7) / 8, 8, 3, fn, false);
        framing("sweepframe", n / 2 + 64, 64, 32, fn, false);
    }

    // Google Benchmark takes the flags after DIST and PLAINDIR.
    int benchArgc = argc - 2;
    std::vector<char*> benchArgv(argv + 2, argv + argc);
    benchArgv[0] = argv[0];
    benchmark::Initialize(&benchArgc, benchArgv.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
