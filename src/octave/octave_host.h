// SPDX-License-Identifier: BSD-3-Clause
/*
 * Octave's own host for the entry points: each function's .oct (quenlatMEX_oct.cpp,
 * brastelMEX_oct.cpp) is a DEFUN_DLD that hands its arguments to callMexFunction, which runs
 * the entry point's own mexFunction on Octave's arrays (octave_host.cpp). The checks, their
 * order, the messages and the arithmetic are then those of the .mex build, from the same
 * source; only the host calls differ, and they follow the rules of Octave's MEX interface.
 */
#ifndef OCTAVE_OCTAVE_HOST_H
#define OCTAVE_OCTAVE_HOST_H

#include <octave/oct.h>
#include <octave/oct-shlib.h>

#include <string>

// Nothing of the layer is exported: each .oct has its own, and Octave may load several
// into one session with their symbols global.
#pragma GCC visibility push(hidden)

/* The function's name, which the error of mexErrMsgTxt puts in front of the message
   ("quenlatMEX: ..."), as Octave shows it for a .mex: each function's .oct defines it. */
extern const char octaveFunctionName[];

/* Calls the entry point with args and nargout. Returns one value for each output slot (at
   least one, as Octave's MEX interface gives), undefined where the entry point set none. */
octave_value_list callMexFunction(const octave_value_list& args, int nargout);

/* The help text of NAME.oct (help_beside.cpp): that of NAME.m beside it, which carries the
   help text of the function, its leading comment block with the comment signs taken off, as
   Octave shows it for a .mex; empty where there is no such file. */
std::string helpBeside(const octave::dynamic_library& library);

#pragma GCC visibility pop

#endif
