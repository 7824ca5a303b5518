// SPDX-License-Identifier: BSD-3-Clause
/* Made from the platform table (cmake/Mex.cmake) and the Version of package/DESCRIPTION by
   cmake/PlatformTexts.cmake; edit those, then run  cmake -P cmake/PlatformTexts.cmake  and
   commit this file. Every CMake build checks that it says what they say. */
#ifndef MEXAPI_PLATFORMS_H
#define MEXAPI_PLATFORMS_H

/* The line of both usage texts that names the platforms whose builds agree. */
#define PLATFORMS_USAGE_LINE " Builds for 32/64-bit Windows, 32/64-bit Linux and 64-bit macOS (Intel and Apple silicon) agree bit for bit.\n"

/* The release, as the attribution line of both usage texts names it (quenlatbrastel 1.3.0). */
#define RELEASE_VERSION "1.4.0"

#endif
