// SPDX-License-Identifier: BSD-3-Clause
/*
 * Runs the case table of one function against a built deliverable through our test host.
 *
 *   runcases quenlatMEX|brastelMEX DELIVERABLE [TRANSCRIPT]
 *   runcases export TABLE           the table of both functions as data (see exportSuite)
 *   runcases expected FUNCTION TRANSCRIPT
 *                                   the transcript the table itself expects, for comparison
 *                                   with the committed one
 *
 * Prints each failing case and a closing "N passed, N failed" line; exits non-zero on any
 * failure. TRANSCRIPT, when given, receives everything each call printed, raised and
 * returned (doubles as hexadecimal bits), so the files of two platforms can be compared
 * byte for byte.
 */
#include "cases.h"
#include "loader.h"

#include <cstdio>
#include <sstream>

namespace {

// The platform this runner was built for, as the build names it.
const char* const kPlatform = RUNCASES_PLATFORM;

// Slots the call must leave alone hold this marker.
mxArray* untouched()
{
    static int marker;
    return reinterpret_cast<mxArray*>(&marker);
}

const int kSlots = 4;

std::string hex(uint64_t bits)
{
    char text[19];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

// A larger output goes into the transcript as the FNV-1a hash of its bits, which is as good
// for telling two platforms' results apart and keeps the transcript small.
const size_t kListedElements = 256;

uint64_t fnv1a(const std::vector<uint64_t>& words)
{
    uint64_t hash = 0xcbf29ce484222325u;
    for (const uint64_t bits : words) {
        for (int b = 0; b < 64; b += 8) {
            hash = (hash ^ ((bits >> b) & 0xff)) * 0x100000001b3u;
        }
    }
    return hash;
}

// The NaN this processor makes where an invalid operation has no NaN operand.
uint64_t defaultNaN()
{
    volatile double zero = 0.0;
    const double made = zero / zero;
    return bitsOf(made);
}

// Written into a hashed output in place of a default NaN (see NaNOrigin): a NaN payload that
// no processor makes.
const uint64_t kDefaultNaNMark = 0x7ff8000000000001u;

// Doubles are compared by their bits in memory (bitsOf), never as values: on 32-bit x86 a
// value may pass through an x87 register, which quiets a signaling NaN.
bool sameDouble(const double& expected, const double& actual)
{
    if (bitsOf(expected) == bitsOf(NaN)) {
        return isNaNBits(bitsOf(actual));
    }
    return bitsOf(expected) == bitsOf(actual);
}

std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

// The build's creation call, whatever its name, is "create" to the table.
std::vector<std::string> normalizedCalls(const char* calls)
{
    std::vector<std::string> out = words(calls);
    for (std::string& w : out) {
        if (w.rfind("mxCreateDoubleMatrix", 0) == 0) {
            w = "create";
        }
    }
    return out;
}

bool inOrder(const std::vector<std::string>& wanted, const std::vector<std::string>& calls)
{
    size_t at = 0;
    for (const std::string& call : calls) {
        if (at < wanted.size() && call == wanted[at]) {
            ++at;
        }
    }
    return at == wanted.size();
}

mxArray* build(const Arg& a)
{
    return mxhostCreate(a.cls, a.rows, a.cols, a.complex, a.sparse,
                        a.values.empty() ? nullptr : a.values.data());
}

// Returns the failures of one case; appends its transcript.
std::vector<std::string> runCase(MexFunction fn, const Suite& suite, const Case& c,
                                 std::string& transcript)
{
    const uint64_t madeNaN = defaultNaN();
    std::vector<std::string> failures;
    std::vector<mxArray*> inputs;
    for (const Arg& a : c.inputs) {
        inputs.push_back(build(a));
    }
    mxArray* slots[kSlots];
    for (mxArray*& slot : slots) {
        slot = untouched();
    }
    std::vector<const mxArray*> args(inputs.begin(), inputs.end());

    mxhostSetCreateLimit(c.createLimit);
    const int ended = mxhostRun(fn, c.nlhs, slots, static_cast<int>(args.size()),
                                args.empty() ? nullptr : args.data());
    const std::string printed = mxhostPrinted();
    const std::string error = ended ? mxhostError() : "";
    const std::string rawCalls = mxhostCalls();
    const std::vector<std::string> calls = normalizedCalls(rawCalls.c_str());

    transcript += "case " + c.name + "\n";
    transcript += "printed " + escaped(printed) + "\n";
    transcript += std::string(ended ? "error " : "returned ") + error + "\n";

    const std::string wantPrinted = c.usage ? suite.usageText : "";
    if (printed != wantPrinted) {
        failures.push_back("printed \"" + escaped(printed) + "\", expected \"" +
                           escaped(wantPrinted) + "\"");
    }
    if (error != c.error || (ended != 0) != !c.error.empty()) {
        failures.push_back(ended ? "ended with \"" + error + "\"" : "returned normally");
    }
    if (mxhostCreatedCount() != static_cast<int>(c.outputs.size())) {
        failures.push_back("created " + std::to_string(mxhostCreatedCount()) +
                           " matrices, expected " + std::to_string(c.outputs.size()));
    }

    for (int s = 0; s < kSlots; ++s) {
        const bool wanted = s < static_cast<int>(c.outputs.size());
        const std::string slot = "slot " + std::to_string(s);
        if (slots[s] == untouched()) {
            if (wanted) {
                failures.push_back(slot + " was not set");
            }
            continue;
        }
        if (!wanted) {
            failures.push_back(slot + " was set");
            mxDestroyArray(slots[s]);
            continue;
        }
        const Out& want = c.outputs[s];
        const size_t rows = mxGetM(slots[s]);
        const size_t cols = mxGetN(slots[s]);
        const double* data = mxGetPr(slots[s]);
        transcript += slot + " " + std::to_string(rows) + "x" + std::to_string(cols);
        // Every bit, except a NaN whose bits the processor or the compiler chooses (NaNOrigin):
        // "NaN", hashed as 7ff8000000000000, and "NaN.default", hashed as kDefaultNaNMark.
        const std::vector<NaNOrigin> origin = suite.nanOrigins(c, s, rows, cols);
        std::vector<uint64_t> written(rows * cols);
        std::vector<const char*> named(rows * cols, nullptr);
        for (size_t i = 0; i < rows * cols; ++i) {
            written[i] = bitsOf(data[i]);
            if (origin[i] == nanMeet && isNaNBits(written[i])) {
                written[i] = 0x7ff8000000000000u;
                named[i] = "NaN";
            } else if (origin[i] == nanNone && written[i] == madeNaN) {
                written[i] = kDefaultNaNMark;
                named[i] = "NaN.default";
            }
        }
        if (rows * cols <= kListedElements) {
            for (size_t i = 0; i < rows * cols; ++i) {
                transcript += " " + (named[i] ? std::string(named[i]) : hex(written[i]));
            }
        } else {
            transcript += " fnv1a " + hex(fnv1a(written));
        }
        transcript += "\n";
        if (rows != want.rows || cols != want.cols) {
            failures.push_back(slot + " is " + std::to_string(rows) + "x" + std::to_string(cols) +
                               ", expected " + std::to_string(want.rows) + "x" +
                               std::to_string(want.cols));
            mxDestroyArray(slots[s]);
            continue;
        }
        for (size_t i = 0; i < rows * cols; ++i) {
            if (!sameDouble(want.values.at(i), data[i])) {
                failures.push_back(slot + " element " + std::to_string(i) + " is " +
                                   hex(bitsOf(data[i])) + ", expected " +
                                   hex(bitsOf(want.values[i])));
            }
        }
        mxDestroyArray(slots[s]);
    }

    if (!inOrder(words(c.callsInOrder), calls)) {
        failures.push_back("host calls out of order: " + rawCalls);
    }
    for (const std::string& absent : words(c.callsAbsent)) {
        for (const std::string& call : calls) {
            if (call == absent) {
                failures.push_back("called " + absent);
                break;
            }
        }
    }

    for (mxArray* a : inputs) {
        mxDestroyArray(a);
    }
    return failures;
}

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
// CLASS is double, single, int8..uint64, logical, char, or cell (no numeric data).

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
                   data(a.rows, a.cols, a.cls == MXHOST_OPAQUE ? std::vector<double>() : a.values);
        }
        out += std::string("printed ") + (c.usage ? "usage" : "nothing") + "\n";
        out += c.error.empty() ? std::string("returned\n") : "error " + c.error + "\n";
        for (size_t s = 0; s < c.outputs.size(); ++s) {
            const Out& o = c.outputs[s];
            out += "output " + std::to_string(o.rows) + " " + std::to_string(o.cols) + " " +
                   data(o.rows, o.cols, o.values);
            const std::vector<NaNOrigin> origin =
                suite.nanOrigins(c, static_cast<int>(s), o.rows, o.cols);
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
        transcript += "case " + c.name + "\n";
        transcript += "printed " + escaped(c.usage ? suite.usageText : "") + "\n";
        transcript += std::string(c.error.empty() ? "returned " : "error ") + c.error + "\n";
        for (size_t s = 0; s < c.outputs.size(); ++s) {
            const Out& o = c.outputs[s];
            const std::vector<NaNOrigin> origin =
                suite.nanOrigins(c, static_cast<int>(s), o.rows, o.cols);
            transcript += "slot " + std::to_string(s) + " " + std::to_string(o.rows) + "x" +
                          std::to_string(o.cols);
            std::vector<uint64_t> written(o.rows * o.cols);
            std::vector<const char*> named(written.size(), nullptr);
            for (size_t i = 0; i < written.size(); ++i) {
                written[i] = bitsOf(o.values[i]);
                if (origin[i] == nanMeet && isNaNBits(written[i])) {
                    written[i] = 0x7ff8000000000000u;
                    named[i] = "NaN";
                } else if (origin[i] == nanNone && isNaNBits(written[i])) {
                    written[i] = kDefaultNaNMark;
                    named[i] = "NaN.default";
                }
            }
            if (written.size() <= kListedElements) {
                for (size_t i = 0; i < written.size(); ++i) {
                    transcript += " " + (named[i] ? std::string(named[i]) : hex(written[i]));
                }
            } else {
                transcript += " fnv1a " + hex(fnv1a(written));
            }
            transcript += "\n";
        }
    }
    return transcript;
}

bool writeFile(const char* path, const std::string& text)
{
    FILE* out = std::fopen(path, "wb");
    const bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (!out || std::fclose(out) != 0 || !ok) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return false;
    }
    return true;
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
    if (argc < 3) {
        std::fprintf(stderr, "usage: runcases quenlatMEX|brastelMEX DELIVERABLE [TRANSCRIPT]\n"
                             "       runcases export TABLE\n"
                             "       runcases expected quenlatMEX|brastelMEX TRANSCRIPT\n");
        return 2;
    }
    const std::string function = argv[1];
    Suite suite;
    if (function == "quenlatMEX") {
        suite = quenlatSuite();
    } else if (function == "brastelMEX") {
        suite = brastelSuite();
    } else {
        std::fprintf(stderr, "unknown function %s\n", argv[1]);
        return 2;
    }

    std::string error;
    MexFunction fn = loadMexFunction(argv[2], &error);
    if (!fn) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[2], error.c_str());
        return 2;
    }

    std::string transcript;
    int passed = 0;
    int failed = 0;
    for (const Case& c : suite.cases) {
        const std::vector<std::string> failures = runCase(fn, suite, c, transcript);
        if (failures.empty()) {
            ++passed;
            continue;
        }
        ++failed;
        std::printf("FAIL %s\n", c.name.c_str());
        for (const std::string& f : failures) {
            std::printf("     %s\n", f.c_str());
        }
    }

    if (argc > 3) {
        FILE* out = std::fopen(argv[3], "wb");
        if (!out || std::fwrite(transcript.data(), 1, transcript.size(), out) != transcript.size()) {
            std::fprintf(stderr, "cannot write %s\n", argv[3]);
            return 2;
        }
        std::fclose(out);
    }

    // A macOS bundle runs in this host through our Mach-O loader.
    const char* const platform = mexFilePlatform(argv[2], kPlatform);
    std::printf("%s %s on %s\n", suite.function, argv[2], platform);
    std::printf("%s: %d passed, %d failed\n", platform, passed, failed);
    return failed == 0 ? 0 : 1;
}
