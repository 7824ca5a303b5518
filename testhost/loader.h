// SPDX-License-Identifier: BSD-3-Clause
// Loads a built deliverable file and finds its exported mexFunction.
#ifndef TESTHOST_LOADER_H
#define TESTHOST_LOADER_H

#include "mxhost.h"

#include <string>

// Null on failure, with the reason in *error.
MexFunction loadMexFunction(const std::string& path, std::string* error);

#endif
