#include "platform/Random.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

namespace {

using platform::Random;

TEST(Random, SeededSourcesRepeat) {
    Random a(2024);
    Random b(2024);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000)) << "draw " << i;
    }
}

// A loose bound, not a test of uniformity: each hand must turn up, and nothing else may.
TEST(Random, RangeYieldsEveryValueFromMinUpToMaxExclusive) {
    Random random(11);
    std::map<int, int> seen;
    for (int i = 0; i < 3000; ++i) {
        ++seen[random.Range(1, 4)];
    }
    ASSERT_EQ(seen.size(), 3u);
    for (int value = 1; value <= 3; ++value) {
        EXPECT_GT(seen[value], 0) << value;
    }
}

TEST(Random, AnEmptyRangeReturnsItsMin) {
    Random random(3);
    const std::pair<int, int> ranges[] = {{5, 5}, {5, 2}, {-3, -3}, {0, -10}};
    for (const auto& [min, max] : ranges) {
        EXPECT_EQ(random.Range(min, max), min) << min << ", " << max;
    }
}

} // namespace
