// SPDX-License-Identifier: BSD-3-Clause
// Stand-ins for libmx, libmex and libmat that define nothing, so that a deliverable loaded
// into Octave finds its libraries and binds every host call to Octave's own. libmx also
// carries the version node v7.3 that the matrix-creation reference asks for.
extern "C" __attribute__((visibility("default"))) int mxhostStubAnchor;
int mxhostStubAnchor = 0;
