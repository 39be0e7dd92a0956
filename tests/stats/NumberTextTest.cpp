/*
 * Pins down the text that CounterText gives for floats and PercentText for doubles, each through a
 * table of values and exact strings. Both are expected to write plain decimals without an
 * exponent, drop trailing zeros and the sign of zero, and spell out NaN and the infinities.
 */
#include "stats/NumberText.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(NumberText, CounterText) {
    struct Case {
        float value;
        const char* text;
    };
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {0.0F, "0"},
        {-0.0F, "0"},
        {3.0F, "3"},
        {125.0F, "125"},
        {-1.0F, "-1"},
        {1234567.0F, "1234567"},
        // Whole numbers past 7 digits keep no exponent, only rounded to 7 significant digits.
        {1e7F, "10000000"},
        {12345678.0F, "12345680"},
        {16777216.0F, "16777220"},
        {0.5F, "0.5"},
        // The float nearest 0.1 carries more digits than 7; they must round away.
        {0.1F, "0.1"},
        {1.5e-5F, "0.000015"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rps::CounterText(c.value), c.text) << "for " << c.value;
    }
}

// Doubles keep up to 15 significant digits where floats keep 7: 123456789012345678 rounds to
// 123456789012346 followed by three zeros, and one third stops after fifteen 3s.
TEST(NumberText, PercentText) {
    struct Case {
        double value;
        const char* text;
    };
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Negating this flips its sign bit, yet the text must carry no minus.
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {33.3, "33.3"},
        {18.7, "18.7"},
        {66.7, "66.7"},
        {12.5, "12.5"},
        {-12.5, "-12.5"},
        {50.0, "50"},
        {100.0, "100"},
        {0.0, "0"},
        {-0.0, "0"},
        {kNan, "NaN"},
        {-kNan, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
        // 0.30000000000000004 has 17 significant digits; 15 of them read 0.3.
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {1e7, "10000000"},
        {1.5e-5, "0.000015"},
        {1e21, "1000000000000000000000"},
        {123456789012345678.0, "123456789012346000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rps::PercentText(c.value), c.text) << "for " << c.value;
    }
}

} // namespace
