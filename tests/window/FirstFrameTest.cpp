/*
 * Checks that app::MillisecondsSinceLaunch turns a launch instant, given as text, and the current
 * instant into elapsed milliseconds, and yields no value for text it cannot use.
 */
#include "window/FirstFrame.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string_view>

namespace {

TEST(FirstFrame, CountsFromTheLaunchInstantAndIgnoresAnythingElse) {
    struct Case {
        std::string_view launch;
        std::optional<double> milliseconds;
    };
    constexpr long long kNow = 5'250'000'000;
    // Both instants count nanoseconds: 5,250,000,000 - 5,000,000,000 is 250,000,000, so 250.0 ms.
    const Case cases[] = {
        {"5000000000", 250.0},
        {"5250000000", 0.0},
        {"0", 5250.0},
        {"5250000001", {}}, // after now: a clock other than ours
        {"", {}},
        {"12ms", {}},
        {"-1", {}},
        {" 5000000000", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.launch));
        EXPECT_EQ(app::MillisecondsSinceLaunch(c.launch, kNow), c.milliseconds);
    }
}

} // namespace
