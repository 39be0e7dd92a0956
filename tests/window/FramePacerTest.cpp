#include "window/FramePacer.hpp"

#include <gtest/gtest.h>

namespace {

constexpr double kPeriod = 1.0 / 60;

TEST(FramePacer, ShowsFramesOnePeriodApartAndALateOneAtOnceWithoutCatchingUp) {
    struct Step {
        double ready;
        double due;
    };
    // Readiness in seconds; after the late frame at 0.060 the timeline runs from it, and after
    // the still screen from 0.1 the next frame is shown as soon as it is ready.
    const Step steps[] = {
        {0.000, 0.000}, {0.004, kPeriod},         {0.020, 2 * kPeriod},
        {0.060, 0.060}, {0.062, 0.060 + kPeriod}, {0.0766, 0.060 + 2 * kPeriod},
        {0.5, 0.5},
    };
    app::FramePacer pacer(kPeriod);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.ready);
        EXPECT_NEAR(pacer.Due(step.ready), step.due, 1e-12);
    }
}

} // namespace
