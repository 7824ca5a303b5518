// SPDX-License-Identifier: BSD-3-Clause
// Loads a built deliverable file and finds its exported mexFunction.
#ifndef TESTHOST_LOADER_H
#define TESTHOST_LOADER_H

#include "mxhost.h"

#include <string>

// Null on failure, with the reason in *error. A file with the macOS extension is mapped by
// our Mach-O loader, where this host has one; any other file by the system's loader.
MexFunction loadMexFunction(const std::string& path, std::string* error);

// The platform whose deliverable loadMexFunction takes the file for: the macOS platform for a
// file it gives to the Mach-O loader, else own (the platform this host is built for).
const char* mexFilePlatform(const std::string& path, const char* own);

#endif
