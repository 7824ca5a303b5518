// SPDX-License-Identifier: BSD-3-Clause
/* The Octave host layer's matrix creation (octave_host.cpp), in place of the header the build
   writes for each platform from src/mexapi/host_calls.txt: sizes of the 7.3 interface. */
typedef size_t mexapi_size;
typedef int64_t mexapi_signed_size;
mxArray* mxCreateDoubleMatrix(mexapi_size rows, mexapi_size cols, int complexity);
#define MEXAPI_CREATE mxCreateDoubleMatrix
