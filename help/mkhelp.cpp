/*
 * Writes the help file of a function from its usage text, so that `help NAME` in MATLAB or
 * Octave shows the same text that the compiled function prints.
 *
 *   mkhelp quenlatMEX|brastelMEX OUTPUT.m
 */
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const quenlatUsage[] = {
#include "quenlat_usage.inc"
};

const char* const brastelUsage[] = {
#include "brastel_usage.inc"
};

template <size_t N>
std::string helpFile(const char* name, const char* const (&lines)[N])
{
    std::string text = "function varargout = " + std::string(name) + "(varargin)\n";
    for (const char* line : lines) {
        std::string body = line;
        if (!body.empty() && body.back() == '\n') {
            body.pop_back();
        }
        text += "%" + body + "\n";
    }
    // Runs only when the folder holds no compiled file for this host and platform.
    text += "\nerror('" + std::string(name) + ":noBinary', ['" + name +
            " has no compiled file for this platform in ' fileparts(mfilename('fullpath')) '.']);\n"
            "end\n";
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkhelp quenlatMEX|brastelMEX OUTPUT.m\n");
        return 2;
    }
    std::string text;
    if (std::strcmp(argv[1], "quenlatMEX") == 0) {
        text = helpFile("quenlatMEX", quenlatUsage);
    } else if (std::strcmp(argv[1], "brastelMEX") == 0) {
        text = helpFile("brastelMEX", brastelUsage);
    } else {
        std::fprintf(stderr, "unknown function %s\n", argv[1]);
        return 2;
    }
    FILE* out = std::fopen(argv[2], "wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
