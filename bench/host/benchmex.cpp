// SPDX-License-Identifier: BSD-3-Clause
// libmex of the benchmark host: a deliverable that prints or fails has been called wrongly.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

extern "C" {

int mexPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = std::vfprintf(stderr, format, args);
    va_end(args);
    return n;
}

void mexErrMsgTxt(const char* message)
{
    std::fprintf(stderr, "bench host: the deliverable failed: %s\n", message);
    std::abort();
}
}
