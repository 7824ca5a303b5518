// SPDX-License-Identifier: BSD-3-Clause
// The AVX check as a function of the two words it reads: cpuid leaf 1's ECX and XCR0. Each
// row is a processor and system the check meets; AVX may run only where the processor has
// it and the system saves its register state.
#include "../../src/simd/cpu_check.h"

#include <gtest/gtest.h>

#if defined(__x86_64__) || defined(__i386__)

namespace {

// Leaf 1's ECX of a processor with AVX (a Sandy Bridge: SSE3 to SSE4.2, AES, XSAVE, OSXSAVE,
// AVX), and the same processor as qemu's "SandyBridge,-xsave" and a system booted with
// noxsave report it: XSAVE and OSXSAVE clear, AVX still set.
const unsigned kSandyBridge = 0x1fbae3ff;
const unsigned kSandyBridgeNoXsave = 0x13bae3ff;
// A processor without AVX whose system enabled XSAVE (a Westmere-class word with XSAVE and
// OSXSAVE set, AVX clear).
const unsigned kXsaveNoAvx = 0x0e98e3ff;

TEST(CpuCheck, AvxOnlyWhereTheSystemSavesItsState)
{
    struct Row {
        const char* what;
        unsigned ecx;
        unsigned xcr0;
        bool usable;
    };
    const Row rows[] = {
        {"AVX, OSXSAVE, XCR0 x87+SSE+AVX", kSandyBridge, 0x7, true},
        {"AVX, OSXSAVE, XCR0 with the AVX-512 states too", kSandyBridge, 0xe7, true},
        {"AVX, OSXSAVE, XCR0 without the AVX (YMM) bit", kSandyBridge, 0x3, false},
        {"AVX, OSXSAVE, XCR0 without the SSE bit", kSandyBridge, 0x5, false},
        {"AVX, OSXSAVE, XCR0 x87 alone", kSandyBridge, 0x1, false},
        {"AVX without OSXSAVE (XCR0 not readable, any word)", kSandyBridgeNoXsave, 0x7, false},
        {"AVX without OSXSAVE, XCR0 word 0", kSandyBridgeNoXsave, 0x0, false},
        {"OSXSAVE without AVX", kXsaveNoAvx, 0x7, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.usable, avxUsable(row.ecx, row.xcr0)) << row.what;
    }
}

} // namespace

#endif
