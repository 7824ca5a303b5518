// SPDX-License-Identifier: BSD-3-Clause
/* Made from the platform table (cmake/Mex.cmake) by cmake/PlatformTexts.cmake; edit the table,
   then run  cmake -P cmake/PlatformTexts.cmake  and commit this file. Every CMake build checks
   that it says what the table says. */
#ifndef MEXAPI_PLATFORMS_H
#define MEXAPI_PLATFORMS_H

/* The line of both usage texts that names the platforms whose builds agree. */
#define PLATFORMS_USAGE_LINE " Builds for 32/64-bit Windows, 32/64-bit Linux and 64-bit macOS (Intel and Apple silicon) agree bit for bit.\n"

#endif
