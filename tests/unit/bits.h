// SPDX-License-Identifier: BSD-3-Clause
// Doubles compared by their bits in the unit tests.
#ifndef TESTS_UNIT_BITS_H
#define TESTS_UNIT_BITS_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

inline uint64_t bits(double d)
{
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

inline double fromBits(uint64_t b)
{
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

// Equal bits, element by element, except that an expected quiet NaN stands for any NaN.
inline void expectSame(const std::vector<double>& expected, const std::vector<double>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        if (std::isnan(expected[i]) && bits(expected[i]) == bits(kNaN)) {
            EXPECT_TRUE(std::isnan(actual[i])) << "element " << i;
        } else {
            EXPECT_EQ(bits(expected[i]), bits(actual[i]))
                << "element " << i << ": " << actual[i] << " expected " << expected[i];
        }
    }
}

#endif
