// SPDX-License-Identifier: BSD-3-Clause
/*
 * A light host for timing the shipped Linux deliverables: just the mx and mex calls they
 * make, with nothing logged or checked. Matrix creation hands out buffers the benchmark
 * prepared (already touched, not cleared), so a timed call costs what the deliverable's
 * own code costs and nothing of a host's memory management.
 */
#ifndef BENCH_HOST_BENCHHOST_H
#define BENCH_HOST_BENCHHOST_H

#include <stddef.h>

extern "C" {

typedef struct mxArray_tag mxArray;

/* An input matrix over the caller's data (not copied), and a scalar input. */
mxArray* benchMatrix(size_t rows, size_t cols, double* data);
mxArray* benchScalar(double value);
void benchFree(mxArray* array);

/* The buffers that the next created matrices receive, in order of creation; each call of
   benchResetOutputs starts from the first again. */
void benchSetOutputs(double* const* buffers, const size_t* capacities, int count);
void benchResetOutputs();

/* The data of a matrix created by the deliverable. */
double* benchData(mxArray* array);
}

#endif
