// SPDX-License-Identifier: BSD-3-Clause
/*
 * A usage text is written once, as its lines (NAME_usage.inc), and the entry point prints it
 * one line per call (printUsage, mexhelpers.h). usageAsPrinted gives the text as printed,
 * for the programs that write it elsewhere: the help files (src/help/mkhelp.cpp) and the
 * case table (src/selfcheck/cases.h). It needs no host and no library: Text is any string
 * type that appends a C string with +=.
 */
#ifndef MEXAPI_USAGE_TEXT_H
#define MEXAPI_USAGE_TEXT_H

#include <stddef.h>

/* The lines one after the other, as printUsage prints them. */
template <typename Text, size_t N>
inline Text usageAsPrinted(const char* const (&lines)[N])
{
    Text text;
    for (size_t i = 0; i < N; ++i) {
        text += lines[i];
    }
    return text;
}

#endif
