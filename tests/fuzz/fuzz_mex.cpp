// SPDX-License-Identifier: BSD-3-Clause
/*
 * libFuzzer target: one call of the linked mexFunction (quenlatMEX or brastelMEX, built
 * from their entry-point and routine sources) through our own host, with an argument list
 * decoded from the fuzz input. Built with ASan and UBSan; the host's data buffers hold
 * exactly what each array's class and size hold, and the slot arrays exactly as many slots
 * as the call has, so any read or write outside them is reported.
 *
 * Input layout, every byte optional (missing bytes read as zero):
 *
 *   nlhs (byte % 4), nrhs (byte % 8), then per input:
 *     kind   class = byte % 13 (MxhostClass), complex = bit 4, sparse = bit 5
 *     rows   size code, see sizeOf
 *     cols   size code
 *     values one code per element, see valueOf (the elements the codes run out before are 0)
 *
 * Beyond the sanitizers the target checks what a host sees: an error message is one
 * sentence ending in a full stop with no newline, and at most two matrices are created.
 */
#include "mxhost.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

namespace {

// Matrices larger than this are refused by the host as out of memory, which keeps every
// run quick; the largest legitimate output is still far beyond any input.
const size_t kCreateLimit = size_t{64} << 20;
// Inputs hold at most this many elements; a larger shape keeps its row count and gets no
// columns (so an empty array can still report 2^31 rows or more). Many columns, up to this
// many, and empty arrays of any size are all reachable.
const uint64_t kMaxElements = 1 << 12;

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    bool done() const { return at >= size; }
};

uint64_t sizeOf(uint8_t code)
{
    static const uint64_t large[8] = {100,   255,        1000,       4096,
                                      65536, 2147483647, 2147483648, 4294967297};
    return code < 64 ? code : large[code % 8];
}

double valueOf(Reader& in)
{
    static const double special[16] = {0.0,
                                       -0.0,
                                       1.0,
                                       -1.0,
                                       0.5,
                                       -0.5,
                                       2.999,
                                       std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(),
                                       1e300,
                                       -1e300,
                                       2147483647.0,
                                       2147483648.0,
                                       -2147483649.0,
                                       3e10};
    const uint8_t code = in.byte();
    if (code < 16) {
        return special[code];
    }
    if (code < 32) { // any bit pattern
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) {
            bits = bits << 8 | in.byte();
        }
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    return static_cast<double>(static_cast<int>(code) - 128);
}

mxArray* decode(Reader& in)
{
    const uint8_t kind = in.byte();
    uint64_t rows = sizeOf(in.byte());
    uint64_t cols = sizeOf(in.byte());
    if (cols != 0 && rows > kMaxElements / cols) {
        cols = 0;
    }
    std::vector<double> values(static_cast<size_t>(rows * cols), 0.0);
    for (size_t i = 0; i < values.size() && !in.done(); ++i) {
        values[i] = valueOf(in);
    }
    return mxhostCreate(kind % 13, static_cast<size_t>(rows), static_cast<size_t>(cols),
                        (kind & 0x10) != 0, (kind & 0x20) != 0,
                        values.empty() ? nullptr : values.data());
}

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in{data, size};
    const int nlhs = in.byte() % 4;
    const int nrhs = in.byte() % 8;
    std::vector<mxArray*> inputs;
    for (int i = 0; i < nrhs; ++i) {
        inputs.push_back(decode(in));
    }

    // Exactly nrhs input slots and max(nlhs, 1) output slots, on the heap.
    const mxArray** prhs = new const mxArray*[nrhs];
    for (int i = 0; i < nrhs; ++i) {
        prhs[i] = inputs[i];
    }
    const int slots = nlhs > 0 ? nlhs : 1;
    mxArray** plhs = new mxArray*[slots];
    for (int i = 0; i < slots; ++i) {
        plhs[i] = nullptr;
    }

    mxhostSetCreateLimit(kCreateLimit);
    const int ended = mxhostRun(mexFunction, nlhs, plhs, nrhs, prhs);
    if (ended) {
        const char* message = mxhostError();
        const size_t length = std::strlen(message);
        check(length > 0 && message[length - 1] == '.' && !std::strchr(message, '\n'));
    }
    check(mxhostCreatedCount() <= 2);

    for (int i = 0; i < slots; ++i) {
        mxDestroyArray(plhs[i]);
    }
    delete[] plhs;
    delete[] prhs;
    for (mxArray* a : inputs) {
        mxDestroyArray(a);
    }
    return 0;
}
