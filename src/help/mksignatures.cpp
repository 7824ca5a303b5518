// SPDX-License-Identifier: BSD-3-Clause
/*
 * Writes resources/functionSignatures.json, from which MATLAB's editor and command window
 * take the argument hints of both functions, from the usage texts, so that the hints say
 * what the functions print and never drift from it.
 *
 *   mksignatures OUTPUT.json
 *
 * For each function, from its usage text:
 *   - the inputs and outputs are the names of its USAGE line, in order;
 *   - each input's purpose is its line under INPUT ARGUMENTS ("name : purpose"), with the
 *     lines under it that list the values it takes ("0 - no normalization"); those values
 *     are its choices;
 *   - an input whose lines say "(default)" may be left out ("ordered"), the others are
 *     "required";
 *   - the type follows the shape the text gives: "[n x 1]" a double column, "[n x m]" a
 *     double matrix, no shape a numeric scalar.
 * The file's members are named by the functions' file names (brastelMEX, whose usage text
 * says brastel).
 */
#include <cstdio>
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

// The inputs and outputs of a usage text; complete is false where the text has no USAGE line
// of the form "outputs = name(inputs)" or an input has no line of its own under INPUT
// ARGUMENTS.
Signature signature(const std::vector<std::string>& lines)
{
    Signature s;
    const std::vector<std::string> usage = section(lines, "USAGE");
    const std::string call = usage.empty() ? "" : trimmed(usage[0]);
    const size_t equals = call.find('=');
    const size_t open = call.find('(');
    const size_t close = call.rfind(')');
    if (equals == std::string::npos || open == std::string::npos || close == std::string::npos ||
        open > close) {
        return s;
    }
    s.outputs = names(call.substr(0, equals));
    for (const std::string& name : names(call.substr(open + 1, close - open - 1))) {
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
    s.complete = !s.outputs.empty() && !s.inputs.empty();
    for (const Argument& a : s.inputs) {
        s.complete = s.complete && !a.purpose.empty();
    }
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

// The type of an input from the shape its purpose gives.
std::string inputType(const Argument& a)
{
    if (!a.choices.empty()) {
        std::string list;
        for (const std::string& c : a.choices) {
            list += (list.empty() ? "" : ",") + c;
        }
        return "[\"numeric\", \"scalar\", \"choices={" + list + "}\"]";
    }
    const size_t open = a.purpose.find('[');
    if (open == std::string::npos) {
        return "[\"numeric\", \"scalar\"]";
    }
    const size_t close = a.purpose.find(']', open);
    const std::string shape = a.purpose.substr(open, close - open + 1);
    return shape.size() > 5 && shape.compare(shape.size() - 5, 5, " x 1]") == 0
               ? "[\"double\", \"column\"]"
               : "[\"double\", \"2d\"]";
}

std::string member(const std::string& name, const Signature& s)
{
    std::string out = "  " + quoted(name) + ": {\n    \"inputs\": [\n";
    for (size_t i = 0; i < s.inputs.size(); ++i) {
        const Argument& a = s.inputs[i];
        out += "      {\"name\": " + quoted(a.name) +
               ", \"kind\": " + quoted(a.optional ? "ordered" : "required") +
               ", \"type\": " + inputType(a) + ",\n       \"purpose\": " + quoted(a.purpose) + "}" +
               (i + 1 < s.inputs.size() ? ",\n" : "\n");
    }
    out += "    ],\n    \"outputs\": [\n";
    for (size_t i = 0; i < s.outputs.size(); ++i) {
        out += "      {\"name\": " + quoted(s.outputs[i]) + ", \"type\": [\"double\", \"2d\"]}" +
               (i + 1 < s.outputs.size() ? ",\n" : "\n");
    }
    return out + "    ]\n  }";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mksignatures OUTPUT.json\n");
        return 2;
    }
    const Signature quenlat = signature(printedLines(quenlatUsage));
    const Signature brastel = signature(printedLines(brastelUsage));
    if (!quenlat.complete || !brastel.complete) {
        std::fprintf(stderr, "mksignatures: a usage text has no USAGE line of the form "
                             "\"outputs = name(inputs)\", or an input has no line of its own\n");
        return 1;
    }
    const std::string text = "{\n  \"_schemaVersion\": \"1.0.0\",\n" +
                             member("quenlatMEX", quenlat) + ",\n" + member("brastelMEX", brastel) +
                             "\n}\n";
    FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
