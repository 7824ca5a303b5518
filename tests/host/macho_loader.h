// SPDX-License-Identifier: BSD-3-Clause
// Loads a 64-bit macOS bundle (Mach-O, of this host's processor: x86-64 or arm64) into this
// Linux process, binds its imports to our own libmx and libmex, and finds its exported
// mexFunction.
#ifndef TESTHOST_MACHO_LOADER_H
#define TESTHOST_MACHO_LOADER_H

#include "mxhost.h"

#include <string>

// Null on failure, with the reason in *error. The bundle stays mapped for the life of the
// process. Its frames carry Mach-O unwind data, which the unwinder here cannot read, so
// loading one makes the calls on this thread end by longjmp (mxhostEndCallsByJump).
MexFunction loadMachOBundle(const std::string& path, std::string* error);

// The same for any exported function, by its Mach-O name (with the leading underscore): a
// load of its own, the bundle mapped once more.
void* loadMachOSymbol(const std::string& path, const char* symbol, std::string* error);

#endif
