// SPDX-License-Identifier: BSD-3-Clause
#include "cases.h"

#include <cstring>
#include <utility>

// Builds the arguments and expected outputs that the case tables are written with. Column, scalar
// and empty arguments go through matrix, which stores shape and values without comparing their
// counts; the modifiers change their own copy and return it, so calls nest.
Case call(std::string name, int nlhs, std::vector<Arg> inputs, std::vector<Out> outputs)
{
    Case c;
    c.name = std::move(name);
    c.nlhs = nlhs;
    c.inputs = std::move(inputs);
    c.outputs = std::move(outputs);
    return c;
}

Arg withBits(Arg a, size_t index, uint64_t bits)
{
    // An index past the stored values throws std::out_of_range, as with any index into what
    // empty() returns.
    std::memcpy(&a.values.at(index), &bits, sizeof bits);
    return a;
}

Out withBits(Out o, size_t index, uint64_t bits)
{
    std::memcpy(&o.values.at(index), &bits, sizeof bits);
    return o;
}

uint64_t bitsOf(const double& d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

bool isNaNBits(uint64_t bits)
{
    // Infinity has the same all-ones exponent but a zero fraction, so the second test excludes it;
    // the sign is ignored.
    return (bits & 0x7ff0000000000000u) == 0x7ff0000000000000u && (bits & 0x000fffffffffffffu) != 0;
}

// Sets the quiet bit: 7ff4000000000001 becomes 7ffc000000000001. The sign stays, so NaNs differing
// only in sign compare as different.
uint64_t payloadOf(uint64_t nanBits) { return nanBits | 0x0008000000000000u; }

Arg column(std::vector<double> values)
{
    // Read before the move, which may leave values empty.
    const size_t n = values.size();
    return matrix(n, 1, std::move(values));
}

Arg matrix(size_t rows, size_t cols, std::vector<double> values)
{
    Arg a;
    a.rows = rows;
    a.cols = cols;
    a.values = std::move(values);
    return a;
}

Arg scalar(double value) { return matrix(1, 1, {value}); }

Arg empty(size_t rows, size_t cols) { return matrix(rows, cols, {}); }

Arg ofClass(int cls, size_t rows, size_t cols)
{
    Arg a;
    a.cls = cls;
    a.rows = rows;
    a.cols = cols;
    for (size_t i = 0; i < rows * cols; ++i) {
        a.values.push_back(static_cast<double>(i + 1));
    }
    return a;
}

Arg ofComplexity(Arg a, bool complex, bool sparse)
{
    // Overwrites both flags, so a nested call keeps only the outer one's.
    a.complex = complex;
    a.sparse = sparse;
    return a;
}

Arg scalarOf(int cls, double value)
{
    Arg a = scalar(value);
    a.cls = cls;
    return a;
}

Out outColumn(std::vector<double> values)
{
    const size_t n = values.size();
    return outMatrix(n, 1, std::move(values));
}

Out outMatrix(size_t rows, size_t cols, std::vector<double> values)
{
    return Out{rows, cols, std::move(values)};
}

Out outZeros(size_t rows, size_t cols) { return outFilled(rows, cols, 0.0); }

Out outFilled(size_t rows, size_t cols, double value)
{
    // A 0 x 3 output holds no values but keeps its shape.
    return Out{rows, cols, std::vector<double>(rows * cols, value)};
}
