#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""Writes the seed corpus of the fuzz targets (tests/fuzz/corpus/NAME/), in the input layout
that fuzz_mex.cpp decodes: well-formed calls of each function and their usual refusals, so that
the fuzzer starts from every path of the entry points."""
import os

# Classes as numbered by the test host (tests/host/mxhost.h).
DOUBLE, SINGLE, INT32, UINT8, LOGICAL, CHAR, INT8, INT16, INT64 = range(9)
COMPLEX, SPARSE = 0x10, 0x20
SPECIAL = {"nan": 7, "inf": 8, "-inf": 9, "1e300": 10, "2^31-1": 12, "2^31": 13, "3e10": 15,
           "0.5": 4, "-0.5": 5, "2.999": 6, "-0": 1}


def value(v):
    if isinstance(v, str):
        return bytes([SPECIAL[v]])
    assert -96 <= v <= 127 and v == int(v)
    return bytes([int(v) + 128])


def arg(values, rows=None, cols=1, kind=DOUBLE):
    rows = len(values) if rows is None else rows
    return bytes([kind, rows, cols]) + b"".join(value(v) for v in values)


def scalar(v):
    return arg([v], 1, 1)


def call(nlhs, *inputs):
    return bytes([nlhs, len(inputs)]) + b"".join(inputs)


x = arg([1, 2, 3, 4, 5, 6, 7])
w = arg([1, 2, 4])
m = arg([1, 2, 3, 4, -5, 6, 7, 0], 4, 2)
seeds = {
    "quenlatMEX": [
        call(2, m), call(2, m, scalar(0)), call(2, m, scalar(1)), call(1, m, scalar(2)),
        call(2, m, scalar(3)), call(2, m, scalar("2.999")), call(2, m, scalar("nan")),
        call(2, m, scalar(7)), call(0), call(3, m), call(1, m, m, m),
        call(2, arg([], 0, 5)), call(2, arg([], 5, 0)), call(2, arg([], 200, 0)),
        call(2, arg([1, 2, 3, 4], 2, 2, SINGLE)), call(2, arg([1, 0, 0, 4], 2, 2, SPARSE)),
        call(2, arg([1, 2], 2, 1, COMPLEX)), call(2, arg([65, 66], 2, 1, CHAR)),
        call(2, arg(["inf", 1, "nan", 2, "1e300", 3], 3, 2)),
    ],
    "brastelMEX": [
        call(1, x, scalar(3), scalar(2), w, scalar(3)),
        call(0, x, scalar(3), scalar(2), w, scalar(3), scalar(9)),
        call(1, x, scalar(3), scalar(0), w, scalar(3)),
        call(1, x, scalar(2), scalar(3), w, scalar(2)),
        call(1, x, scalar(3), scalar(-1), w, scalar(1)),
        call(1, x, scalar(3), scalar(-1), w, scalar(2)),
        call(1, x, scalar(0), scalar(1), arg([], 0, 0), scalar(3)),
        call(1, x, scalar(3), scalar(1), arg([], 0, 0), scalar(0)),
        call(1, x, scalar(-1), scalar(1), w, scalar("nan")),
        call(1, x, scalar("-inf"), scalar(1), w, scalar(-1)),
        call(1, x, scalar(-1), scalar(1), w, scalar("3e10")),
        call(1, x, scalar("2^31-1"), scalar("2^31-1"), w, scalar("2^31-1")),
        call(1, x, scalar(3), scalar(2), arg([1, 2]), scalar(3)),
        call(1, x, scalar(3), scalar(2), arg([1, 2, 3], 3, 1, INT32), scalar(3)),
        call(1, x, scalar(3), scalar(2), arg([1, 0, 3], 3, 1, SPARSE), scalar(3)),
        call(1, arg([1, 0, 0, 4, 0, 0, 7], 7, 1, SPARSE), scalar(3), scalar(2), w, scalar(3)),
        call(1, arg([1, 2, 3], 3, 1, COMPLEX), scalar(3), scalar(2), w, scalar(3)),
        call(1, arg([1, 2, 3], 3, 1, LOGICAL), scalar(1), scalar(1), w, scalar(1)),
        call(1, arg([1, 2, 3, 4], 2, 2), scalar(1), scalar(1), w, scalar(1)),
        call(2, x, scalar(3), scalar(2), w, scalar(3)),
        call(1, x, scalar(3), scalar(2), w),
        call(1, arg([], 4, 0), scalar(2), scalar(1), w, scalar(0)),
    ],
}

here = os.path.dirname(os.path.abspath(__file__))
for name, inputs in seeds.items():
    folder = os.path.join(here, "corpus", name)
    os.makedirs(folder, exist_ok=True)
    for i, data in enumerate(inputs):
        with open(os.path.join(folder, "seed-%02d" % i), "wb") as f:
            f.write(data)
