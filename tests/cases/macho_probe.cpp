// SPDX-License-Identifier: BSD-3-Clause
/*
 * Calls into a macOS bundle through our Mach-O loader what the case table does not:
 *
 *   macho_probe apiversion BUNDLE RELEASE INTERFACE
 *       calls its mexfilerequiredapiversion and checks the two values it stores (hexadecimal)
 *   macho_probe printed BUNDLE EXPECTED
 *       calls its mexFunction with no arguments and checks that what it printed is the text of
 *       the file EXPECTED
 *
 * Prints what it found; exits 0 when it is what was expected, 1 when not, 2 when the bundle
 * cannot be loaded.
 */
#include "macho_loader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int apiVersion(const char* bundle, const char* release, const char* interface)
{
    std::string error;
    void* symbol = loadMachOSymbol(bundle, "_mexfilerequiredapiversion", &error);
    if (!symbol) {
        std::fprintf(stderr, "cannot load %s: %s\n", bundle, error.c_str());
        return 2;
    }
    typedef void (*ApiVersion)(unsigned int*, unsigned int*);
    // Marked, so that a value the call leaves alone is seen.
    unsigned int builtBy = 0xdeadbeef;
    unsigned int api = 0xdeadbeef;
    reinterpret_cast<ApiVersion>(symbol)(&builtBy, &api);
    const unsigned long wantBuiltBy = std::strtoul(release, nullptr, 16);
    const unsigned long wantApi = std::strtoul(interface, nullptr, 16);
    std::printf("%s: built by release 0x%X, interface version 0x%08X\n", bundle, builtBy, api);
    if (builtBy != wantBuiltBy || api != wantApi) {
        std::printf("FAIL expected release 0x%lX, interface version 0x%08lX\n", wantBuiltBy,
                    wantApi);
        return 1;
    }
    return 0;
}

int printed(const char* bundle, const char* expectedFile)
{
    std::ifstream in(expectedFile, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", expectedFile);
        return 2;
    }
    std::ostringstream expected;
    expected << in.rdbuf();
    std::string error;
    MexFunction fn = loadMachOBundle(bundle, &error);
    if (!fn) {
        std::fprintf(stderr, "cannot load %s: %s\n", bundle, error.c_str());
        return 2;
    }
    mxArray* slots[1] = {nullptr};
    const int ended = mxhostRun(fn, 0, slots, 0, nullptr);
    const std::string text = mxhostPrinted();
    std::printf("%s printed:\n%s", bundle, text.c_str());
    if (ended || text != expected.str()) {
        std::printf("FAIL %s; expected:\n%s", ended ? "the call ended with an error" : "it differs",
                    expected.str().c_str());
        return 1;
    }
    std::printf("as expected\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "apiversion") == 0) {
        return apiVersion(argv[2], argv[3], argv[4]);
    }
    if (argc == 4 && std::strcmp(argv[1], "printed") == 0) {
        return printed(argv[2], argv[3]);
    }
    std::fprintf(stderr, "usage: macho_probe apiversion BUNDLE RELEASE INTERFACE\n"
                         "       macho_probe printed BUNDLE EXPECTED\n");
    return 2;
}
