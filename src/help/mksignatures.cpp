// SPDX-License-Identifier: BSD-3-Clause
/*
 * Writes resources/functionSignatures.json, from which MATLAB's editor and command window
 * take the argument hints of both functions and of the companions, from the usage texts and
 * the companions' function lines, so that the hints say what the functions print and take
 * and never drift from it.
 *
 *   mksignatures OUTPUT.json COMPANION.m...
 *
 * For each compiled function, from its usage text:
 *   - the inputs and outputs are the names of its USAGE line, in order;
 *   - each input's purpose is its line under INPUT ARGUMENTS ("name : purpose"), with the
 *     lines under it that list the values it takes ("0 - no normalization"); those values
 *     are its choices;
 *   - an input whose lines say "(default)" may be left out ("ordered"), the others are
 *     "required".
 * For each companion, from its function line, the inputs and outputs, in order (varargin,
 * which only catches a call with too many inputs, is none). The kinds and purposes of the
 * companions' inputs, and the types of every argument, are those of the table `hints`
 * below: what each function takes, which the usage texts do not say.
 * The file's members are named by the functions' file names (brastelMEX, whose usage text
 * says brastel). Each member holds "inputs" and "outputs", each argument its "name",
 * "type" (a class, then attributes, all of which must hold: MATLAB's documented form, with
 * the attributes of validateattributes, and "choices={...}", here numeric) and, for an
 * input, "kind" and "purpose".
 */
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../mexapi/usage_text.h"

namespace {

const char* const quenlatUsage[] = {
#include "quenlat_usage.inc"
};

const char* const brastelUsage[] = {
#include "brastel_usage.inc"
};

struct Argument {
    std::string name;
    std::string purpose;
    std::vector<std::string> choices;
    bool optional = false;
};

// What each argument takes, in MATLAB's terms. An input's kind and purpose come from the
// usage text for the compiled functions (kind and purpose nullptr), from here for the
// companions, or, where `same` names a compiled function, from that function's input of the
// same name (its kind, purpose and choices), whose meaning the companion keeps. The choices
// of an input that lists values follow its type.
struct Hint {
    const char* function;
    const char* name;
    const char* type;
    const char* kind;
    const char* purpose;
    const char* same;
};
const char* const wholeCount = R"("numeric", "scalar", "integer", "positive")";
// The sizes both framing companions take, alike.
const char* const blockPurpose = "samples per frame, a whole number";
const char* const hopPurpose = "samples from one frame's start to the next, a whole number";
const Hint hints[] = {
    // Any real double array: the host folds the dimensions after the first into the channels.
    {"quenlatMEX", "input", R"("double", "real")", nullptr, nullptr, nullptr},
    // A scalar parameter may be of any numeric class (its first element counts, truncated).
    {"quenlatMEX", "normFlag", R"("numeric", "scalar")", nullptr, nullptr, nullptr},
    {"quenlatMEX", "out", R"("double", "2d")", nullptr, nullptr, nullptr},
    {"quenlatMEX", "scale", R"("double", "2d")", nullptr, nullptr, nullptr},
    // The signal a column (a row prints the usage text); the window a row or a column.
    {"brastelMEX", "input", R"("double", "real", "column")", nullptr, nullptr, nullptr},
    {"brastelMEX", "blockSize", R"("numeric", "scalar")", nullptr, nullptr, nullptr},
    {"brastelMEX", "hopSize", R"("numeric", "scalar")", nullptr, nullptr, nullptr},
    {"brastelMEX", "window", R"("double", "real", "vector")", nullptr, nullptr, nullptr},
    {"brastelMEX", "nFrames", R"("numeric", "scalar")", nullptr, nullptr, nullptr},
    {"brastelMEX", "frames", R"("double", "2d")", nullptr, nullptr, nullptr},
    // The companions take data of any real numeric class, as double, and refuse sizes that
    // are not whole numbers.
    {"brastelFrames", "input", R"("numeric", "real", "vector")", "required",
     "signal, a row or a column [nSamples x 1]", nullptr},
    {"brastelFrames", "blockSize", wholeCount, "required", blockPurpose, nullptr},
    {"brastelFrames", "hopSize", wholeCount, "required", hopPurpose, nullptr},
    {"brastelFrames", "window", R"("numeric", "real", "vector")", "required",
     "analysis window of blockSize samples, a row or a column", nullptr},
    {"brastelFrames", "frames", R"("double", "2d")", nullptr, nullptr, nullptr},
    {"brastelFrames", "nFrames", R"("double", "scalar")", nullptr, nullptr, nullptr},
    {"brastelFrameCount", "nSamples", R"("numeric", "scalar", "integer", "nonnegative")",
     "required", "samples of the signal, numel(input)", nullptr},
    {"brastelFrameCount", "blockSize", wholeCount, "required", blockPurpose, nullptr},
    {"brastelFrameCount", "hopSize", wholeCount, "required", hopPurpose, nullptr},
    {"brastelFrameCount", "nFrames", R"("double", "scalar")", nullptr, nullptr, nullptr},
    {"quenlatOmitNaN", "input", R"("numeric", "real")", "required",
     "data matrix arranged as [nSamples x nChannels], NaN where a sample is missing", nullptr},
    {"quenlatOmitNaN", "normFlag", R"("numeric", "scalar")", nullptr, nullptr, "quenlatMEX"},
    {"quenlatOmitNaN", "out", R"("double", "2d")", nullptr, nullptr, nullptr},
    {"quenlatOmitNaN", "scale", R"("double", "2d")", nullptr, nullptr, nullptr},
};

const Hint* hintFor(const std::string& function, const std::string& name)
{
    for (const Hint& h : hints) {
        if (function == h.function && name == h.name) {
            return &h;
        }
    }
    return nullptr;
}

std::string trimmed(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t\n");
    if (first == std::string::npos) {
        return "";
    }
    const size_t last = s.find_last_not_of(" \t\n");
    return s.substr(first, last + 1 - first);
}

// The names of a list "a,b,c" (or "[a,b]").
std::vector<std::string> names(const std::string& list)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        std::string name = trimmed(list.substr(start, end - start));
        if (!name.empty() && name.front() == '[') {
            name.erase(0, 1);
        }
        if (!name.empty() && name.back() == ']') {
            name.pop_back();
        }
        if (!name.empty()) {
            out.push_back(name);
        }
        start = end + 1;
    }
    return out;
}

// The lines of a usage text, as printed.
template <size_t N>
std::vector<std::string> printedLines(const char* const (&strings)[N])
{
    const std::string text = usageAsPrinted<std::string>(strings);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The lines of the section TITLE: from the line after the title to the first blank line.
std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& title)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < lines.size() && trimmed(lines[i]) != title) {
        ++i;
    }
    for (++i; i < lines.size() && !trimmed(lines[i]).empty(); ++i) {
        out.push_back(lines[i]);
    }
    return out;
}

// "0 - no normalization" gives "0"; any other line nothing.
std::string choice(const std::string& line)
{
    const std::string text = trimmed(line);
    const size_t dash = text.find(" - ");
    if (dash == std::string::npos || dash == 0 || text.find_first_not_of("0123456789") != dash) {
        return "";
    }
    return text.substr(0, dash);
}

struct Signature {
    std::vector<Argument> inputs;
    std::vector<std::string> outputs;
    bool complete = false;
};

// The parts of a call "outputs = name(inputs)": false where it has no such form.
bool callParts(const std::string& call, std::vector<std::string>& outputs, std::string& name,
               std::vector<std::string>& inputs)
{
    const size_t equals = call.find('=');
    const size_t open = call.find('(');
    const size_t close = call.rfind(')');
    if (equals == std::string::npos || open == std::string::npos || close == std::string::npos ||
        open < equals || open > close) {
        return false;
    }
    outputs = names(call.substr(0, equals));
    name = trimmed(call.substr(equals + 1, open - equals - 1));
    inputs = names(call.substr(open + 1, close - open - 1));
    return true;
}

// Whether a signature has outputs and inputs, each input with its purpose.
bool isComplete(const Signature& s)
{
    bool complete = !s.outputs.empty() && !s.inputs.empty();
    for (const Argument& a : s.inputs) {
        complete = complete && !a.purpose.empty();
    }
    return complete;
}

// The inputs and outputs of a usage text; complete is false where the text has no USAGE line
// of the form "outputs = name(inputs)" or an input has no line of its own under INPUT
// ARGUMENTS.
Signature signature(const std::vector<std::string>& lines)
{
    Signature s;
    const std::vector<std::string> usage = section(lines, "USAGE");
    std::string function;
    std::vector<std::string> inputs;
    if (!callParts(usage.empty() ? "" : trimmed(usage[0]), s.outputs, function, inputs)) {
        return s;
    }
    for (const std::string& name : inputs) {
        s.inputs.push_back({name, "", {}, false});
    }
    Argument* current = nullptr;
    for (const std::string& line : section(lines, "INPUT ARGUMENTS")) {
        const size_t colon = line.find(" : ");
        if (colon != std::string::npos) {
            const std::string name = trimmed(line.substr(0, colon));
            current = nullptr;
            for (Argument& a : s.inputs) {
                if (a.name == name) {
                    current = &a;
                }
            }
            if (current) {
                current->purpose = trimmed(line.substr(colon + 3));
            }
        } else if (current) {
            const std::string value = choice(line);
            if (!value.empty()) {
                current->choices.push_back(value);
            }
            current->purpose += (current->choices.size() == 1 && !value.empty() ? ": " : ", ") +
                                trimmed(line);
        }
        if (current && line.find("(default)") != std::string::npos) {
            current->optional = true;
        }
    }
    s.complete = isComplete(s);
    return s;
}

std::string quoted(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if ((unsigned char)c < 32) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", (unsigned)c);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The type of an argument: its hint's, then its choices.
std::string typeOf(const Hint& hint, const std::vector<std::string>& choices)
{
    std::string type = "[" + std::string(hint.type);
    if (!choices.empty()) {
        std::string list;
        for (const std::string& c : choices) {
            list += (list.empty() ? "" : ",") + c;
        }
        type += ", \"choices={" + list + "}\"";
    }
    return type + "]";
}

// The member of the function NAME; empty, with a message, where an argument has no hint.
std::string member(const std::string& name, const Signature& s)
{
    std::string out = "  " + quoted(name) + ": {\n    \"inputs\": [\n";
    for (size_t i = 0; i < s.inputs.size(); ++i) {
        const Argument& a = s.inputs[i];
        const Hint* hint = hintFor(name, a.name);
        if (!hint) {
            std::fprintf(stderr, "mksignatures: no hint for the input %s of %s\n", a.name.c_str(),
                         name.c_str());
            return "";
        }
        out += "      {\"name\": " + quoted(a.name) +
               ", \"kind\": " + quoted(a.optional ? "ordered" : "required") +
               ", \"type\": " + typeOf(*hint, a.choices) +
               ",\n       \"purpose\": " + quoted(a.purpose) + "}" +
               (i + 1 < s.inputs.size() ? ",\n" : "\n");
    }
    out += "    ],\n    \"outputs\": [\n";
    for (size_t i = 0; i < s.outputs.size(); ++i) {
        const Hint* hint = hintFor(name, s.outputs[i]);
        if (!hint) {
            std::fprintf(stderr, "mksignatures: no hint for the output %s of %s\n",
                         s.outputs[i].c_str(), name.c_str());
            return "";
        }
        out += "      {\"name\": " + quoted(s.outputs[i]) + ", \"type\": " + typeOf(*hint, {}) +
               "}" + (i + 1 < s.outputs.size() ? ",\n" : "\n");
    }
    return out + "    ]\n  }";
}

// The signature of a companion from the function line of its file, "function [a, b] =
// NAME(x, y)", and its hints (kinds and purposes, or those of the compiled function its
// hint names); complete is false, with a message, where the file has no such line or an
// input has no hint.
Signature companion(const char* file,
                    const std::vector<std::pair<std::string, Signature>>& compiled,
                    std::string& name)
{
    Signature s;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line) && line.rfind("function ", 0) != 0) {}
    std::vector<std::string> inputs;
    if (line.rfind("function ", 0) != 0 || !callParts(line.substr(9), s.outputs, name, inputs)) {
        std::fprintf(stderr, "mksignatures: %s has no line \"function outputs = NAME(inputs)\"\n",
                     file);
        return s;
    }
    for (const std::string& input : inputs) {
        if (input == "varargin") {
            continue;
        }
        const Hint* hint = hintFor(name, input);
        if (!hint) {
            std::fprintf(stderr, "mksignatures: no hint for the input %s of %s\n", input.c_str(),
                         name.c_str());
            return s;
        }
        Argument a{input,
                   hint->purpose ? hint->purpose : "",
                   {},
                   hint->kind && std::strcmp(hint->kind, "ordered") == 0};
        for (const auto& f : compiled) {
            for (const Argument& same : f.second.inputs) {
                if (hint->same && f.first == hint->same && same.name == input) {
                    a = same;
                }
            }
        }
        s.inputs.push_back(a);
    }
    s.complete = isComplete(s);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: mksignatures OUTPUT.json COMPANION.m...\n");
        return 2;
    }
    std::vector<std::pair<std::string, Signature>> functions =
        {{"quenlatMEX", signature(printedLines(quenlatUsage))},
         {"brastelMEX", signature(printedLines(brastelUsage))}};
    if (!functions[0].second.complete || !functions[1].second.complete) {
        std::fprintf(stderr, "mksignatures: a usage text has no USAGE line of the form "
                             "\"outputs = name(inputs)\", or an input has no line of its own\n");
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        std::string name;
        const Signature s = companion(argv[i], functions, name);
        if (!s.complete) {
            std::fprintf(stderr, "mksignatures: %s: no signature\n", argv[i]);
            return 1;
        }
        functions.push_back({name, s});
    }
    std::string text = "{\n  \"_schemaVersion\": \"1.0.0\"";
    for (const auto& f : functions) {
        const std::string m = member(f.first, f.second);
        if (m.empty()) {
            return 1;
        }
        text += ",\n" + m;
    }
    text += "\n}\n";
    FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
