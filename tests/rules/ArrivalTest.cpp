/*
 * Pins the edge of rules::Arrived: values below two tenths count as arrived, while 0.2f, the very
 * next float, does not.
 */
#include "rules/Arrival.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(Arrival, AFighterArrivesWithinTwoTenthsAndNotAtTwoTenthsInSinglePrecision) {
    EXPECT_TRUE(rules::Arrived(0));
    EXPECT_TRUE(rules::Arrived(0.19f));
    EXPECT_TRUE(rules::Arrived(std::nextafter(0.2f, 0.0f)));
    // 0.2f is 0.20000000298..., just over the double 0.2.
    EXPECT_FALSE(rules::Arrived(0.2f));
    EXPECT_FALSE(rules::Arrived(0.3f));
}

} // namespace
