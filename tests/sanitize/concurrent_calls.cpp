// SPDX-License-Identifier: BSD-3-Clause
/*
 * Both functions called from several threads at once, as a worker pool of the host does.
 *
 *   concurrent_calls QUENLAT_MODULE BRASTEL_MODULE
 *
 * Runs a set of calls (results, usage texts and errors of both functions) once on one
 * thread for the reference, then on 8 threads at the same time, each thread many rounds
 * through the set from its own starting point, all of them on the same input arrays. Every
 * result must equal the reference bit for bit; built with ThreadSanitizer, any data race in
 * the functions or in our host fails the run. Closes with an "N passed, N failed" line.
 */
#include "loader.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kThreads = 8;
const int kRounds = 200;

struct Call {
    MexFunction fn;
    int nlhs;
    std::vector<const mxArray*> inputs;
};

// What a call did: ended or returned, printed text, error text, each output's shape and bits.
struct Result {
    int ended = 0;
    std::string printed;
    std::string error;
    std::vector<uint64_t> outputs; // per slot: rows, cols, then the bits of every element
};

Result run(const Call& call)
{
    mxArray* slots[2] = {nullptr, nullptr};
    std::vector<const mxArray*> inputs = call.inputs;
    Result r;
    r.ended = mxhostRun(call.fn, call.nlhs, slots, static_cast<int>(inputs.size()),
                        inputs.empty() ? nullptr : inputs.data());
    r.printed = mxhostPrinted();
    r.error = mxhostError();
    for (mxArray* slot : slots) {
        if (!slot) {
            continue;
        }
        const size_t rows = mxGetM(slot);
        const size_t cols = mxGetN(slot);
        r.outputs.push_back(rows);
        r.outputs.push_back(cols);
        const double* data = mxGetPr(slot);
        for (size_t i = 0; i < rows * cols; ++i) {
            uint64_t bits;
            std::memcpy(&bits, &data[i], sizeof bits);
            r.outputs.push_back(bits);
        }
        mxDestroyArray(slot);
    }
    return r;
}

bool same(const Result& a, const Result& b)
{
    return a.ended == b.ended && a.printed == b.printed && a.error == b.error &&
           a.outputs == b.outputs;
}

mxArray* doubles(size_t rows, size_t cols, uint32_t seed)
{
    std::vector<double> v(rows * cols);
    for (double& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<double>(static_cast<int32_t>(seed)) / 65536.0;
    }
    return mxhostCreate(MXHOST_DOUBLE, rows, cols, 0, 0, v.data());
}

mxArray* scalar(double value) { return mxhostCreate(MXHOST_DOUBLE, 1, 1, 0, 0, &value); }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: concurrent_calls QUENLAT_MODULE BRASTEL_MODULE\n");
        return 2;
    }
    std::string error;
    MexFunction quenlat = loadMexFunction(argv[1], &error);
    MexFunction brastel = quenlat ? loadMexFunction(argv[2], &error) : nullptr;
    if (!quenlat || !brastel) {
        std::fprintf(stderr, "cannot load: %s\n", error.c_str());
        return 2;
    }

    // Inputs shared by every thread, read only.
    std::vector<mxArray*> arrays = {
        doubles(1000, 6, 1), doubles(1, 9, 2), doubles(6000, 1, 3),
        doubles(257, 1, 4),  scalar(0),        scalar(1),
        scalar(2),           scalar(3),        scalar(7),
        scalar(256),         scalar(128),      scalar(45),
        scalar(-1),          scalar(1e300),    mxhostCreate(MXHOST_SINGLE, 4, 1, 0, 0, nullptr),
        scalar(100),
    };
    mxArray* const* a = arrays.data();
    const std::vector<Call> calls = {
        {quenlat, 2, {a[0]}},
        {quenlat, 2, {a[0], a[4]}},
        {quenlat, 2, {a[0], a[5]}},
        {quenlat, 1, {a[0], a[6]}},
        {quenlat, 2, {a[1], a[7]}},
        {quenlat, 2, {a[0], a[8]}},                      // flag refused
        {quenlat, 1, {a[14]}},                           // class refused
        {quenlat, 3, {}},                                // usage text and error
        {brastel, 1, {a[2], a[9], a[10], a[3], a[11]}},  // 256 x 45, overlapping
        {brastel, 1, {a[2], a[10], a[9], a[3], a[6]}},   // gaps between frames
        {brastel, 0, {a[2], a[9], a[4], a[3], a[7]}},    // hop 0
        {brastel, 1, {a[2], a[12], a[10], a[3], a[11]}}, // negative size refused
        {brastel, 1, {a[2], a[13], a[10], a[3], a[11]}}, // out-of-range size refused
        {brastel, 1, {a[2], a[9], a[10], a[3], a[15]}},  // frames past the signal refused
        {brastel, 1, {a[14], a[9], a[10], a[3], a[11]}}, // type refused
        {brastel, 2, {a[2], a[9], a[10], a[3], a[11]}},  // usage text
    };

    std::vector<Result> reference;
    for (const Call& c : calls) {
        reference.push_back(run(c));
    }

    std::atomic<int> ready{0};
    std::atomic<long> passed{0};
    std::atomic<long> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) {
                std::this_thread::yield();
            }
            for (int round = 0; round < kRounds; ++round) {
                for (size_t k = 0; k < calls.size(); ++k) {
                    const size_t i = (k + static_cast<size_t>(t) * 3) % calls.size();
                    if (same(run(calls[i]), reference[i])) {
                        passed.fetch_add(1);
                    } else {
                        if (failed.fetch_add(1) < 10) {
                            std::printf("FAIL thread %d round %d call %zu\n", t, round, i);
                        }
                    }
                }
            }
        });
    }
    for (std::thread& th : threads) {
        th.join();
    }
    for (mxArray* x : arrays) {
        mxDestroyArray(x);
    }

    std::printf("%d threads, %zu calls, %d rounds each\n", kThreads, calls.size(), kRounds);
    std::printf("concurrent: %ld passed, %ld failed\n", passed.load(), failed.load());
    return failed.load() == 0 ? 0 : 1;
}
