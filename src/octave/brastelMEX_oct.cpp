// SPDX-License-Identifier: BSD-3-Clause
/*
 * brastelMEX.oct: Octave's own kind of compiled function, running the entry point of
 * src/framing/brastelMEX.cpp through octave_host.cpp. Its help text is read from
 * brastelMEX.m beside it when Octave loads it (shl is the library DEFUN_DLD's installer is
 * given).
 */
#include "octave_host.h"

extern const char octaveFunctionName[] = "brastelMEX";

DEFUN_DLD(brastelMEX, args, nargout, helpBeside(shl)) { return callMexFunction(args, nargout); }
