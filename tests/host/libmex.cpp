// SPDX-License-Identifier: BSD-3-Clause
// The console and error half of our test host: output is captured, an error ends the call.
#define MXHOST_BUILDING 1
#include "mxhost.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

extern "C" {

MXHOST_API int mexPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return length;
    }
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    mxhostPrint(text.data());
    return length;
}

MXHOST_API void mexErrMsgTxt(const char* message) { mxhostFail(message); }

} // extern "C"
