// SPDX-License-Identifier: BSD-3-Clause
/*
 * The case table as data, for every consumer that runs it without our test host (the Octave
 * suites and the users' self-check), and the transcript the table itself expects. It needs
 * no host: the build of the help files runs it to write dist/quenlatbrastel_cases.txt.
 *
 *   casetable export TABLE                    the table of both functions (see exportSuite)
 *   casetable expected FUNCTION TRANSCRIPT    the transcript a run gives when every row
 *                                             holds, for comparison with the committed one
 */
#include "cases.h"
#include "transcript.h"

#include <cstdio>

namespace {

// ---- The table as data ------------------------------------------------------------------
// A plain text file, one item a line, that any host's fopen/fgetl/sscanf reads:
//   function NAME              a function's table starts
//   usage TEXT                 its usage text (escaped: \n, \t and \\)
//   message ID TEXT            each message it raises, from its message file
//   case NAME                  a row: then nlhs, its inputs in order, what it prints, how it
//   nlhs N                     ends and the outputs it sets, then "end"
//   input CLASS ROWS COLS COMPLEX SPARSE DATA
//   printed usage|nothing
//   error TEXT | returned
//   output ROWS COLS DATA
//   nan meet|default INDEX...  output elements (0-based, column-major) whose NaN is any NaN
//                              (two payloads meet) or the host processor's default NaN
//                              (made by an invalid operation; no input NaN reaches it);
//                              every other element must have the bits given
//   testhost WHAT              the row needs our test host (it alone refuses a matrix)
//   end
// DATA is "empty" (no elements), "zeros" (all +0) or "columns", followed by one line per
// column: "P BITS..." where the column repeats its first P elements, each 16 hex digits of
// its bits (a large input or output is then a few hundred words, every bit still there).
// CLASS is double, single, int8..uint64, logical, char, or cell or struct (no numeric data).

const char* className(int cls)
{
    switch (cls) {
    case MXHOST_DOUBLE: return "double";
    case MXHOST_SINGLE: return "single";
    case MXHOST_INT32: return "int32";
    case MXHOST_UINT8: return "uint8";
    case MXHOST_LOGICAL: return "logical";
    case MXHOST_CHAR: return "char";
    case MXHOST_INT8: return "int8";
    case MXHOST_INT16: return "int16";
    case MXHOST_INT64: return "int64";
    case MXHOST_UINT16: return "uint16";
    case MXHOST_UINT32: return "uint32";
    case MXHOST_UINT64: return "uint64";
    case MXHOST_STRUCT: return "struct";
    default: return "cell";
    }
}

std::string escapedText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return escaped(out);
}

// The smallest P (at most kMaxPeriod) such that the column repeats its first P elements,
// bit for bit; else the whole column.
const size_t kMaxPeriod = 4096;

size_t periodOf(const double* column, size_t rows)
{
    for (size_t p = 1; p < rows && p <= kMaxPeriod; ++p) {
        size_t i = p;
        while (i < rows && bitsOf(column[i]) == bitsOf(column[i - p])) {
            ++i;
        }
        if (i == rows) {
            return p;
        }
    }
    return rows;
}

std::string data(size_t rows, size_t cols, const std::vector<double>& values)
{
    if (rows == 0 || cols == 0) {
        return "empty\n";
    }
    if (values.empty()) {
        return "zeros\n";
    }
    std::string out = "columns\n";
    for (size_t j = 0; j < cols; ++j) {
        const double* column = values.data() + j * rows;
        const size_t p = periodOf(column, rows);
        out += std::to_string(p);
        for (size_t i = 0; i < p; ++i) {
            out += " " + hex(bitsOf(column[i]));
        }
        out += "\n";
    }
    return out;
}

std::string exportSuite(const Suite& suite, const char* messages)
{
    std::string out = std::string("function ") + suite.function + "\n";
    out += "usage " + escapedText(suite.usageText) + "\n";
    out += messages;
    for (const Case& c : suite.cases) {
        out += "case " + c.name + "\n";
        out += "nlhs " + std::to_string(c.nlhs) + "\n";
        for (const Arg& a : c.inputs) {
            out += std::string("input ") + className(a.cls) + " " + std::to_string(a.rows) + " " +
                   std::to_string(a.cols) + " " + (a.complex ? "1" : "0") + " " +
                   (a.sparse ? "1" : "0") + " " +
                   data(a.rows, a.cols,
                        a.cls == MXHOST_OPAQUE || a.cls == MXHOST_STRUCT ? std::vector<double>()
                                                                         : a.values);
        }
        out += std::string("printed ") + (c.usage ? "usage" : "nothing") + "\n";
        out += c.error.empty() ? std::string("returned\n") : "error " + c.error + "\n";
        for (size_t s = 0; s < c.outputs.size(); ++s) {
            const Out& o = c.outputs[s];
            out += "output " + std::to_string(o.rows) + " " + std::to_string(o.cols) + " " +
                   data(o.rows, o.cols, o.values);
            const std::vector<NaNOrigin> origin = suite.nanOrigins(c, static_cast<int>(s), o.rows,
                                                                   o.cols);
            std::string meet;
            std::string made;
            for (size_t i = 0; i < o.values.size(); ++i) {
                if (origin[i] == nanMeet) {
                    meet += " " + std::to_string(i);
                } else if (origin[i] == nanNone && isNaNBits(bitsOf(o.values[i]))) {
                    made += " " + std::to_string(i);
                }
            }
            out += meet.empty() ? "" : "nan meet" + meet + "\n";
            out += made.empty() ? "" : "nan default" + made + "\n";
        }
        if (c.createLimit != SIZE_MAX) {
            out += "testhost it refuses a matrix of more than " + std::to_string(c.createLimit) +
                   " bytes\n";
        }
        out += "end\n";
    }
    return out;
}

#define MESSAGE(id, text) "message " #id " " text "\n"
const char* const kQuenlatMessages =
#include "quenlat_messages.inc"
    ;
const char* const kBrastelMessages =
#include "brastel_messages.inc"
    ;
#undef MESSAGE

// The transcript a run gives when every row holds as the table expects, written by the
// rules of runCase: a NaN where two payloads meet as "NaN", an expected NaN no input NaN
// reaches as "NaN.default", every other element by its bits.
std::string expectedTranscript(const Suite& suite)
{
    std::string transcript;
    for (const Case& c : suite.cases) {
        transcript += caseHead(c.name, c.usage ? suite.usageText : "", !c.error.empty(), c.error);
        for (size_t s = 0; s < c.outputs.size(); ++s) {
            const Out& o = c.outputs[s];
            const int slot = static_cast<int>(s);
            transcript += slotLine(slot, o.rows, o.cols, o.values.data(),
                                   suite.nanOrigins(c, slot, o.rows, o.cols), 0, true);
        }
    }
    return transcript;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "export") {
        const std::string table = "quenlatbrastel case table 1\n" +
                                  exportSuite(quenlatSuite(), kQuenlatMessages) +
                                  exportSuite(brastelSuite(), kBrastelMessages);
        return writeFile(argv[2], table) ? 0 : 2;
    }
    if (argc == 4 && std::string(argv[1]) == "expected") {
        const std::string function = argv[2];
        if (function != "quenlatMEX" && function != "brastelMEX") {
            std::fprintf(stderr, "unknown function %s\n", argv[2]);
            return 2;
        }
        const Suite suite = function == "quenlatMEX" ? quenlatSuite() : brastelSuite();
        return writeFile(argv[3], expectedTranscript(suite)) ? 0 : 2;
    }
    std::fprintf(stderr, "usage: casetable export TABLE\n"
                         "       casetable expected quenlatMEX|brastelMEX TRANSCRIPT\n");
    return 2;
}
