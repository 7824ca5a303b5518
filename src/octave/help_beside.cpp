// SPDX-License-Identifier: BSD-3-Clause
/*
 * The help text of a function's .oct, read from the .m file of the same name beside it when
 * Octave loads the .oct (its declaration, octave_host.h).
 */
#include "octave_host.h"

#include <fstream>

std::string helpBeside(const octave::dynamic_library& library)
{
    std::string path = library.file_name();
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        return std::string();
    }
    path.replace(dot, std::string::npos, ".m");
    std::ifstream file(path);
    std::string help;
    std::string line;
    bool afterFunction = false;
    bool inBlock = false;
    while (std::getline(file, line)) {
        const size_t start = line.find_first_not_of(" \t");
        const bool comment = start != std::string::npos &&
                             (line[start] == '%' || line[start] == '#');
        if (!afterFunction) {
            // The licence block and the blank line before the function line are not the help.
            afterFunction = !comment && start != std::string::npos &&
                            line.compare(start, 8, "function") == 0;
            continue;
        }
        if (!comment) {
            if (inBlock) {
                break;
            }
            continue; // blank lines between the function line and the block
        }
        inBlock = true;
        const size_t text = line.find_first_not_of("%#", start);
        help += text == std::string::npos ? std::string() : line.substr(text);
        help += '\n';
    }
    return help;
}
