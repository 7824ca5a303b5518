// SPDX-License-Identifier: BSD-3-Clause
/*
 * The case table shared by every platform's runner: argument lists, and what the call
 * must print, raise and return. Expected doubles are compared by their bits; a quiet NaN
 * written as NaN matches any NaN, every other NaN must match exactly.
 */
#ifndef SELFCHECK_CASES_H
#define SELFCHECK_CASES_H

#include "arg_classes.h"
#include "../mexapi/usage_text.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

struct Arg {
    int cls = MXHOST_DOUBLE;
    size_t rows = 0;
    size_t cols = 0;
    std::vector<double> values; // rows * cols, column-major; empty leaves zeros
    bool complex = false;
    bool sparse = false;
};

struct Out {
    size_t rows = 0;
    size_t cols = 0;
    std::vector<double> values; // rows * cols, column-major
};

struct Case {
    std::string name;
    int nlhs = 1;
    std::vector<Arg> inputs;
    bool usage = false;            // the usage text is printed (else nothing is)
    std::string error;             // empty: the call returns normally
    std::vector<Out> outputs;      // slots 0.. that are set; later slots stay untouched
    std::string callsInOrder;      // host calls that must occur in this order ("create" =
                                   // the build's matrix creation)
    std::string callsAbsent;       // host calls that must not occur
    size_t createLimit = SIZE_MAX; // the largest matrix, in bytes, the host creates
};

// Where an output NaN may come from, element by element: what a transcript writes for it.
// - nanNone: no input NaN reaches the element. A NaN there was made by an invalid operation
//   with no NaN operand: the processor's default NaN, and processors differ in it (x86 sets
//   its sign bit, fff8000000000000; ARM does not, 7ff8000000000000). The transcript writes
//   it as "NaN.default" when it holds the default NaN of the processor it ran on; any other
//   NaN there keeps its bits.
// - nanInput: input NaNs of one payload reach it (a payload is a NaN's bits once quieted):
//   every bit counts.
// - nanMeet: two different payloads can meet in one addition or multiplication, where
//   IEEE 754 leaves open which one survives and compilers order the operands of + and *
//   differently. A NaN that an invalid operation makes (0/0, Inf - Inf, the root of a
//   negative number) counts as a payload of its own, unlike every input's. The transcript
//   writes any NaN there as "NaN".
enum NaNOrigin : uint8_t { nanNone, nanInput, nanMeet };

// For output slot `slot` of c, of rows x cols, each element's NaNOrigin.
typedef std::vector<NaNOrigin> (*NaNOrigins)(const Case& c, int slot, size_t rows, size_t cols);

struct Suite {
    const char* function;
    std::string usageText;
    std::vector<Case> cases;
    NaNOrigins nanOrigins;
};

Suite quenlatSuite();
Suite brastelSuite();

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Inf = std::numeric_limits<double>::infinity();

// A value given by its bits, written straight into the table: on 32-bit x86 a double that
// passes through a return value travels in an x87 register, which quiets a signaling NaN.
Arg withBits(Arg a, size_t index, uint64_t bits);
Out withBits(Out o, size_t index, uint64_t bits);

// A call with nlhs outputs requested that returns normally with these outputs.
Case call(std::string name, int nlhs, std::vector<Arg> inputs, std::vector<Out> outputs);

// The bits of a double in memory, and the payload of a NaN (its bits once quieted).
uint64_t bitsOf(const double& d);
bool isNaNBits(uint64_t bits);
uint64_t payloadOf(uint64_t nanBits);

// Octave's NA, a quiet NaN with a payload of its own.
inline constexpr uint64_t kNA = 0x7ff840f440000000u;

// Argument builders.
Arg column(std::vector<double> values);
Arg matrix(size_t rows, size_t cols, std::vector<double> values);
Arg scalar(double value);
Arg empty(size_t rows, size_t cols);
Arg ofClass(int cls, size_t rows, size_t cols);
Arg ofComplexity(Arg a, bool complex, bool sparse);
// One element of class cls holding value (a char array holds a character code).
Arg scalarOf(int cls, double value);

// Output builders.
Out outColumn(std::vector<double> values);
Out outMatrix(size_t rows, size_t cols, std::vector<double> values);
Out outZeros(size_t rows, size_t cols);
Out outFilled(size_t rows, size_t cols, double value);

#endif
