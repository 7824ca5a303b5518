// SPDX-License-Identifier: BSD-3-Clause
/*
 * Writes the help files of the toolbox from the usage texts, so that `help NAME` in MATLAB
 * or Octave shows the same text that the compiled function prints.
 *
 *   mkhelp quenlatMEX|brastelMEX OUTPUT.m NOTES.txt CODE.m...
 *   mkhelp Contents OUTPUT.m VERSION DATE FILES EMULATED COMPANION.m...
 *                                           the contents page: one line per function, the
 *                                           version line (DATE as 22-Dec-2026), and FILES,
 *                                           the extensions of the platforms, and EMULATED
 *                                           (one argument, empty if none), those whose
 *                                           files are tested under emulation (both made
 *                                           from the platform table:
 *                                           cmake/PlatformTexts.cmake); below the two
 *                                           functions, one line per companion, from the
 *                                           first line of its help
 *   mkhelp Toolbox OUTPUT.m NAME VERSION DATE FILES EMULATED COMPANION.m...
 *                                           the function NAME (the toolbox's own name), whose
 *                                           help text is the contents page, so that help NAME
 *                                           finds it; NAME() returns VERSION, and NAME alone
 *                                           prints it and the file each function resolves to
 *   mkhelp Copy OUTPUT.m SOURCE.m           SOURCE with a blank line after its first line,
 *                                           the SPDX line, which stays first, so that help
 *                                           shows the comment after the function line
 *
 * The help opens with the function's name as it is called (for brastelMEX, whose usage text
 * says brastel, a line of its own before the usage text), then the usage text as printed.
 * NOTES.txt is the Notes block shown after the usage text, as plain text; its lines that
 * start with # are left out. CODE.m...: the M version's functions, after the help text (the
 * M version runs where no compiled file is there); their SPDX lines are left out, as the
 * file has its own. After them come the M version's usage routine, printUsage(), and its
 * messages, errorText(id), from the usage text and the message file of the compiled function.
 */
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>

#include "../mexapi/usage_text.h"

namespace {

const char* const quenlatUsage[] = {
#include "quenlat_usage.inc"
};

const char* const brastelUsage[] = {
#include "brastel_usage.inc"
};

// Each message of a function with its id (NAME_messages.inc).
struct Message {
    const char* id;
    const char* text;
};
#define MESSAGE(id, text) {#id, text},
const Message quenlatMessages[] = {
#include "quenlat_messages.inc"
};
const Message brastelMessages[] = {
#include "brastel_messages.inc"
};
#undef MESSAGE

// The title of a usage text: its first non-empty line without the leading name, e.g.
// " brastel   Frame input signal and apply analysis window. " gives the description.
std::string description(const std::string& text)
{
    size_t start = text.find_first_not_of(" \t\n");
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    size_t gap = line.find(' ');
    size_t first = line.find_first_not_of(' ', gap);
    size_t last = line.find_last_not_of(' ');
    return line.substr(first, last + 1 - first);
}

// Every printed line becomes one comment line, so help shows all of it and none of it runs.
std::string commented(const std::string& text)
{
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        out += "%" + text.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return out;
}

// Appends the lines of FILE to text, leaving out those that start with one of SKIP (the
// Notes' # lines; the M code's SPDX line, for the help file has its own, and the line that
// names the plain definition it must match, which lives in src/definition); false, with
// a message, when the file cannot be read.
bool appendLines(const char* file, std::initializer_list<const char*> skip, std::string& text)
{
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        bool kept = true;
        for (const char* prefix : skip) {
            kept = kept && line.rfind(prefix, 0) != 0;
        }
        if (kept) {
            text += line + "\n";
        }
    }
    if (!in.eof() || in.bad()) {
        std::fprintf(stderr, "cannot read %s\n", file);
        return false;
    }
    return true;
}

// The lines of an M source that stay in the sources.
const std::initializer_list<const char*> sourceOnly = {"% SPDX-License-Identifier:",
                                                       "% Must match the definition,"};

// A help file's first line names the licence, and a blank line parts it from the function
// line and the help text right after it, where MATLAB's convention puts the help. Octave's
// help skips a first block of comments that starts with the licence, as it skips one that
// starts with a copyright, and shows the block after the function line.
const char* const spdxLine = "% SPDX-License-Identifier: BSD-3-Clause\n";

// The copyright after the help text, after a blank line: help shows only the first block.
const char* const copyright = "\n"
                              "% Copyright (c) 2026, the quenlatbrastel authors\n";

// An M expression for one printed line: quoted runs of printable characters, control
// characters as char(N).
std::string mString(const std::string& line)
{
    std::string out;
    bool quoted = false;
    for (char c : line) {
        const bool control = (unsigned char)c < 32;
        if (quoted && control) {
            out += "'";
            quoted = false;
        }
        if (!quoted && !out.empty()) {
            out += " ";
        }
        if (control) {
            out += "char(" + std::to_string((int)c) + ")";
            continue;
        }
        if (!quoted) {
            out += "'";
            quoted = true;
        }
        out += c == '\'' ? std::string("''") : std::string(1, c);
    }
    return "[" + out + (quoted ? "'" : "") + "]";
}

// The M version's usage routine: one fprintf per line of the usage text.
template <size_t N>
std::string usageFunction(const char* const (&lines)[N])
{
    std::string out = "\nfunction printUsage()\n";
    for (const char* line : lines) {
        out += "  fprintf('%s', " + mString(line) + ");\n";
    }
    return out + "end\n";
}

// The M version's messages: errorText(id) is the text of the message id.
template <size_t N>
std::string messageFunction(const Message (&messages)[N])
{
    std::string out = "\nfunction text = errorText(id)\n  switch id\n";
    for (const Message& m : messages) {
        out += "    case '" + std::string(m.id) + "'\n      text = " + mString(m.text) + ";\n";
    }
    return out + "    otherwise\n      error('no message %s', id);\n  end\nend\n";
}

// The first line of the help: the function's name as it is called, then the title of its
// usage text, the line that lookfor reads. A usage text that opens with another name (brastel
// for brastelMEX) gets this line before it; one that opens with the name is its own first line.
std::string titleLine(const std::string& name, const std::string& usage)
{
    const size_t start = usage.find_first_not_of(" \t\n");
    if (usage.compare(start, name.size() + 1, name + " ") == 0) {
        return "";
    }
    return " " + name + "   " + description(usage) + "\n";
}

// The help file of the function NAME whose usage text is USAGE and messages MESSAGES.
template <size_t N, size_t M>
std::string helpFile(const std::string& name, const char* const (&usage)[N],
                     const Message (&messages)[M], const std::string& notes,
                     const std::string& code)
{
    // The code after the comment runs only when the folder holds no compiled file for this
    // host and platform: the M version (NAME_fallback.m beside its sources), given the call
    // as the compiled entry point gets it.
    const std::string text = usageAsPrinted<std::string>(usage);
    return spdxLine + std::string("\nfunction varargout = ") + name + "(varargin)\n" +
           commented(titleLine(name, text) + text) + commented(notes) + copyright +
           "varargout = mexFunction(nargout, varargin);\nend\n\n" + code + usageFunction(usage) +
           messageFunction(messages);
}

// The contents line of a companion M function, from the first line of its help, the first
// comment after its function line: "% NAME  What it does." gives "%   NAME - What it does."
// and, in name, NAME; empty, with a message, when the file cannot be read or has no such line.
std::string companionLine(const char* file, std::string& name)
{
    std::string text;
    if (!appendLines(file, {}, text)) {
        return "";
    }
    const size_t function = text.find("\nfunction ");
    const size_t start = function == std::string::npos ? function : text.find("\n%", function + 1);
    if (start == std::string::npos) {
        std::fprintf(stderr, "%s: no help line after the function line\n", file);
        return "";
    }
    const size_t end = text.find('\n', start + 1);
    const std::string line = text.substr(start + 2, end - start - 2);
    const size_t first = line.find_first_not_of(' ');
    const size_t gap = line.find("  ", first);
    const size_t description = gap == std::string::npos ? gap : line.find_first_not_of(' ', gap);
    if (description == std::string::npos) {
        std::fprintf(stderr, "%s: its help line is not \"NAME  What it does.\"\n", file);
        return "";
    }
    name = line.substr(first, gap - first);
    return "%   " + name + " - " + line.substr(description) + "\n";
}

// TEXT as comment lines of at most `width` characters, each "%   " and then as many words as
// fit.
std::string wrapped(const std::string& text, size_t width)
{
    const std::string indent = "%   ";
    std::string out;
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(start, end - start);
        if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) {
            out += indent + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    return out + indent + line + "\n";
}

// The second line is the version line in the form ver reads. FILES names the extension of
// each platform: ".mexw64 and .mexw32 (Windows), ..."; EMULATED those whose files the tests
// run under emulation (".mexmaca64"), if any.
std::string contentsText(const std::string& version, const std::string& date,
                         const std::string& files, const std::string& emulated,
                         const std::string& companions)
{
    const std::string emulation =
        emulated.empty() ? std::string(" No")
                         : " The " + emulated +
                               " files are tested in our own loader under emulation, not in "
                               "MATLAB itself; no";
    return "% Signal toolbox: compiled channel normalization and framing\n"
           "% Version " +
           version + " " + date +
           "\n"
           "%\n"
           "%   quenlatMEX - " +
           description(usageAsPrinted<std::string>(quenlatUsage)) +
           "\n"
           "%   brastelMEX - " +
           description(usageAsPrinted<std::string>(brastelUsage)) +
           "\n"
           "%\n" +
           (companions.empty() ? "" : "%   Over them, in M:\n" + companions + "%\n") +
           wrapped("MATLAB picks the compiled file of its platform by extension: " + files + "." +
                       emulation +
                       " MATLAB file is tested in MATLAB. Elsewhere "
                       "quenlatMEX.m and brastelMEX.m run an M version of each function. "
                       "README.md beside this file says more (in the Octave package: "
                       "doc/README.md in the package's folder).",
                   81);
}

std::string contentsFile(const std::string& version, const std::string& date,
                         const std::string& files, const std::string& emulated,
                         const std::string& companions)
{
    // The licence goes last here, after the copyright, for the first lines are not free: the
    // first two lines of Contents.m are the toolbox's name and version, which ver reads.
    return contentsText(version, date, files, emulated, companions) + copyright + spdxLine;
}

// The toolbox's own function: the contents page as its help text, then the version and, when
// no output is asked for, where each function resolves.
std::string toolboxFile(const std::string& name, const std::string& version,
                        const std::string& date, const std::string& files,
                        const std::string& emulated, const std::string& companions,
                        const std::string& companionNames)
{
    return spdxLine + std::string("\nfunction v = ") + name + "()\n" +
           contentsText(version, date, files, emulated, companions) + "%\n" +
           wrapped("v = " + name + "() returns the version of the toolbox, '" + version + "'. " +
                       name +
                       " alone prints it, and the file that each function "
                       "resolves to; " +
                       name + "_selftest checks them.",
                   81) +
           copyright + "  version = '" + version +
           "';\n"
           "  if nargout > 0\n"
           "    v = version;\n"
           "    return;\n"
           "  end\n"
           "  fprintf('" +
           name +
           " %s\\n', version);\n"
           "  for f = {'quenlatMEX', 'brastelMEX', " +
           companionNames + "'" + name +
           "_selftest'}\n"
           "    file = which(f{1});\n"
           "    if isempty(file)\n"
           "      file = 'not found on the path';\n"
           "    end\n"
           "    fprintf('%s: %s\\n', f{1}, file);\n"
           "  end\n"
           "end\n";
}

// The contents lines of the companions FILES, and in names their names as M texts, each
// followed by ", "; false where a file gives no line.
bool companionLines(int count, char** files, std::string& lines, std::string& names)
{
    for (int i = 0; i < count; ++i) {
        std::string name;
        const std::string line = companionLine(files[i], name);
        if (line.empty()) {
            return false;
        }
        lines += line;
        names += "'" + name + "', ";
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string text;
    std::string notes;
    std::string code;
    const bool quenlat = argc >= 4 && std::strcmp(argv[1], "quenlatMEX") == 0;
    const bool brastel = argc >= 4 && std::strcmp(argv[1], "brastelMEX") == 0;
    if (quenlat || brastel) {
        if (!appendLines(argv[3], {"#"}, notes)) {
            return 1;
        }
        // The M code of the files one after the other, a blank line between two.
        for (int i = 4; i < argc; ++i) {
            code += i > 4 ? "\n" : "";
            if (!appendLines(argv[i], sourceOnly, code)) {
                return 1;
            }
        }
        text = quenlat ? helpFile(argv[1], quenlatUsage, quenlatMessages, notes, code)
                       : helpFile(argv[1], brastelUsage, brastelMessages, notes, code);
    } else if (argc >= 7 && std::strcmp(argv[1], "Contents") == 0) {
        std::string companions;
        std::string names;
        if (!companionLines(argc - 7, argv + 7, companions, names)) {
            return 1;
        }
        text = contentsFile(argv[3], argv[4], argv[5], argv[6], companions);
    } else if (argc >= 8 && std::strcmp(argv[1], "Toolbox") == 0) {
        std::string companions;
        std::string names;
        if (!companionLines(argc - 8, argv + 8, companions, names)) {
            return 1;
        }
        text = toolboxFile(argv[3], argv[4], argv[5], argv[6], argv[7], companions, names);
    } else if (argc == 4 && std::strcmp(argv[1], "Copy") == 0) {
        std::string source;
        if (!appendLines(argv[3], {}, source)) {
            return 1;
        }
        const std::string spdx = spdxLine;
        text = source.rfind(spdx, 0) == 0 ? spdx + "\n" + source.substr(spdx.size()) : source;
    } else {
        std::fprintf(stderr, "usage: mkhelp quenlatMEX|brastelMEX OUTPUT.m NOTES.txt CODE.m...\n"
                             "       mkhelp Contents OUTPUT.m VERSION DATE FILES EMULATED "
                             "COMPANION.m...\n"
                             "       mkhelp Toolbox OUTPUT.m NAME VERSION DATE FILES EMULATED "
                             "COMPANION.m...\n"
                             "       mkhelp Copy OUTPUT.m SOURCE.m\n");
        return 2;
    }
    FILE* out = std::fopen(argv[2], "wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
