/*
 * Checks that a scrolling object moves at a steady speed along its own up direction. Each case
 * turns the object about z, runs three frames and compares its position after each one.
 */
#include "frontend/Scrollz.hpp"

#include "../support/World.hpp"

#include <gtest/gtest.h>

namespace {

struct ScrollCase {
    // A turn of 90 degrees is anticlockwise and takes up, (0, 1, 0), to (-1, 0, 0), so the step
    // becomes -0.4 in x.
    float zDegrees;
    platform::Vec3 step;
};

// Names the case in test lists, which would otherwise show the struct's raw bytes.
void PrintTo(const ScrollCase& c, std::ostream* os) {
    *os << "z=" << c.zDegrees;
}

class ScrollzMove : public ::testing::TestWithParam<ScrollCase> {};

// 20 units a second for 0.02 s is 0.4 a frame, along the object's own up axis.
TEST_P(ScrollzMove, FollowsTheObjectsUpDirection) {
    rpstest::World h(
        platform::SceneTable{"Roll", {{"Roll", [&](platform::Engine& e) {
                                           auto& o = e.CreateObject("Roll");
                                           // Starting away from the origin shows that the steps
                                           // add to the position and leave z alone.
                                           o.node.position = {1, 2, 3};
                                           o.node.SetEulerAngles({0, 0, GetParam().zDegrees});
                                           o.AddComponent<rps::Scrollz>();
                                       }}}});
    h.engine().Start();
    const platform::Node& node = h.Object("Roll").node;
    for (int frame = 1; frame <= 3; ++frame) {
        h.engine().Frame(0.02f);
        // At 90 degrees the third frame expects x = 1 - 3 * 0.4 = -0.2. The tolerance absorbs
        // rounding from the rotation and the repeated sums.
        const platform::Vec3 expected = platform::Vec3{1, 2, 3} + GetParam().step * float(frame);
        EXPECT_NEAR(node.position.x, expected.x, 1e-5f);
        EXPECT_NEAR(node.position.y, expected.y, 1e-5f);
        EXPECT_NEAR(node.position.z, expected.z, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ScrollzMove,
                         ::testing::Values(ScrollCase{0, {0, 0.4f, 0}},
                                           ScrollCase{90, {-0.4f, 0, 0}},
                                           ScrollCase{-90, {0.4f, 0, 0}}));

} // namespace
