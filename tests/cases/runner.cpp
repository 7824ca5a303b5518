// SPDX-License-Identifier: BSD-3-Clause
/*
 * Runs the case table of one function against a built deliverable through our test host.
 *
 *   runcases [--case NAME] quenlatMEX|brastelMEX DELIVERABLE [TRANSCRIPT]
 *   runcases --list quenlatMEX|brastelMEX
 *
 * Prints each failing case and a closing "N passed, N failed" line; exits non-zero on any
 * failure. TRANSCRIPT, when given, receives everything each call printed, raised and
 * returned (doubles as hexadecimal bits), so the files of two platforms can be compared
 * byte for byte.
 *
 * One case alone: --case NAME runs only the case of that name (as the "case" line of a
 * transcript writes it, e.g. in tests/cases/transcript.quenlatMEX.txt) and prints its
 * transcript lines, nothing else, on standard output; its failures, if any, go to standard
 * error. It exits 0 when the case passes, 1 when it fails, and 2, naming it, when the table
 * has no such case. In the 64-bit Linux build, from the worktree's root:
 *
 *   LD_LIBRARY_PATH=build/linux64/host build/linux64/tests/cases/runcases \
 *       --case "flag 4" quenlatMEX dist/quenlatMEX.mexa64
 *
 * --list prints the name of every case of the function's table, one a line, in the table's
 * order, and runs nothing.
 */
#include "cases.h"
#include "loader.h"
#include "transcript.h"

#include <cstdio>
#include <cstring>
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

// The NaN this processor makes where an invalid operation has no NaN operand.
uint64_t defaultNaN()
{
    volatile double zero = 0.0;
    const double made = zero / zero;
    return bitsOf(made);
}

// Doubles are compared by their bits in memory (bitsOf), never as values: on 32-bit x86 a
// value may pass through an x87 register, which quiets a signaling NaN.
bool sameDouble(const double& expected, const double& actual)
{
    if (bitsOf(expected) == bitsOf(NaN)) {
        return isNaNBits(bitsOf(actual));
    }
    return bitsOf(expected) == bitsOf(actual);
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

    transcript += caseHead(c.name, printed, ended != 0, error);

    const std::string wantPrinted = c.usage ? suite.usageText : "";
    if (printed != wantPrinted) {
        failures.push_back("printed text, " + firstPrintedDifference(printed, wantPrinted));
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
        transcript += slotLine(s, rows, cols, data, suite.nanOrigins(c, s, rows, cols), madeNaN,
                               false);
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

} // namespace

int main(int argc, char** argv)
{
    // --case NAME and --list may stand anywhere among the arguments; the others keep their
    // order.
    const char* only = nullptr;
    bool list = false;
    std::vector<const char*> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0) {
            list = true;
        } else if (std::strcmp(argv[i], "--case") != 0) {
            args.push_back(argv[i]);
        } else if (i + 1 < argc) {
            only = argv[++i];
        } else {
            std::fprintf(stderr, "runcases: --case needs the name of a case\n");
            return 2;
        }
    }
    if (args.size() < (list ? 1u : 2u)) {
        std::fprintf(stderr, "usage: runcases [--case NAME] quenlatMEX|brastelMEX DELIVERABLE "
                             "[TRANSCRIPT]\n       runcases --list quenlatMEX|brastelMEX\n");
        return 2;
    }
    const std::string function = args[0];
    Suite suite;
    if (function == "quenlatMEX") {
        suite = quenlatSuite();
    } else if (function == "brastelMEX") {
        suite = brastelSuite();
    } else {
        std::fprintf(stderr, "unknown function %s\n", args[0]);
        return 2;
    }
    if (list) {
        for (const Case& c : suite.cases) {
            std::printf("%s\n", c.name.c_str());
        }
        return 0;
    }
    const char* const deliverable = args[1];
    const char* const transcriptFile = args.size() > 2 ? args[2] : nullptr;
    if (only) {
        bool found = false;
        for (const Case& c : suite.cases) {
            found = found || c.name == only;
        }
        if (!found) {
            std::fprintf(stderr, "runcases: %s has no case named \"%s\"\n", suite.function, only);
            return 2;
        }
    }

    std::string error;
    MexFunction fn = loadMexFunction(deliverable, &error);
    if (!fn) {
        std::fprintf(stderr, "cannot load %s: %s\n", deliverable, error.c_str());
        return 2;
    }

    // With one case alone, standard output carries its transcript only.
    FILE* const report = only ? stderr : stdout;
    std::string transcript;
    int passed = 0;
    int failed = 0;
    for (const Case& c : suite.cases) {
        if (only && c.name != only) {
            continue;
        }
        const std::vector<std::string> failures = runCase(fn, suite, c, transcript);
        if (failures.empty()) {
            ++passed;
            continue;
        }
        ++failed;
        std::fprintf(report, "FAIL %s\n", c.name.c_str());
        for (const std::string& f : failures) {
            std::fprintf(report, "     %s\n", f.c_str());
        }
    }

    if (transcriptFile) {
        FILE* out = std::fopen(transcriptFile, "wb");
        if (!out ||
            std::fwrite(transcript.data(), 1, transcript.size(), out) != transcript.size()) {
            std::fprintf(stderr, "cannot write %s\n", transcriptFile);
            return 2;
        }
        std::fclose(out);
    }
    if (only) {
        std::fwrite(transcript.data(), 1, transcript.size(), stdout);
        return failed == 0 ? 0 : 1;
    }

    // A macOS bundle runs in this host through our Mach-O loader.
    const char* const platform = mexFilePlatform(deliverable, kPlatform);
    std::printf("%s %s on %s\n", suite.function, deliverable, platform);
    std::printf("%s: %d passed, %d failed\n", platform, passed, failed);
    return failed == 0 ? 0 : 1;
}
