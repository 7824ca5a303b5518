// SPDX-License-Identifier: BSD-3-Clause
/*
 * The classes of the arrays in an argument list, as the case table writes them (cases.h)
 * and as our test host builds them (tests/host/mxhost.h: mxhostCreate).
 */
#ifndef SELFCHECK_ARG_CLASSES_H
#define SELFCHECK_ARG_CLASSES_H

enum MxhostClass {
    MXHOST_DOUBLE,
    MXHOST_SINGLE,
    MXHOST_INT32,
    MXHOST_UINT8,
    MXHOST_LOGICAL,
    MXHOST_CHAR,
    MXHOST_INT8,
    MXHOST_INT16,
    MXHOST_INT64,
    MXHOST_UINT16,
    MXHOST_UINT32,
    MXHOST_UINT64,
    /* An array of no numeric class (a cell, a struct, a function handle, an object): it has
       no data a MEX function may read. Asked for its data (mxGetPr), a host has none to
       give; Octave aborts the whole session, and so does this host. Its scalar value is 0.
       The case table exports it as a cell; MXHOST_STRUCT is the same array, exported as a
       struct. */
    MXHOST_OPAQUE,
    MXHOST_STRUCT,
};

#endif
