// SPDX-License-Identifier: BSD-3-Clause
/*
 * The outputs of a .oct: the arrays mxCreateDoubleMatrix creates (octave_host.cpp), which
 * the entry point writes in place and the layer hands back as the function's values.
 */
#ifndef OCTAVE_OCTAVE_OUTPUT_H
#define OCTAVE_OCTAVE_OUTPUT_H

#include <octave/oct.h>

#pragma GCC visibility push(hidden)

/* A rows x cols array of zeros, the only reference to its data. A large one is in memory
   of the layer's own, hinted to the system for huge pages before its first touch (see
   octave_output.cpp); a small one is an NDArray as Octave creates it. Either way Octave
   frees it, through the allocator of its arrays. Throws std::bad_alloc where the memory
   cannot hold it. */
NDArray createOutput(octave_idx_type rows, octave_idx_type cols);

#pragma GCC visibility pop

#endif
