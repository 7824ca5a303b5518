// SPDX-License-Identifier: BSD-3-Clause
/*
 * quenlatMEX.oct: Octave's own kind of compiled function, running the entry point of
 * src/normalization/quenlatMEX.cpp through octave_host.cpp. Its help text is read from
 * quenlatMEX.m beside it when Octave loads it (shl is the library DEFUN_DLD's installer is
 * given).
 */
#include "octave_host.h"

extern const char octaveFunctionName[] = "quenlatMEX";

DEFUN_DLD(quenlatMEX, args, nargout, helpBeside(shl)) { return callMexFunction(args, nargout); }
