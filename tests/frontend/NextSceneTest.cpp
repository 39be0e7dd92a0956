#include "frontend/NextScene.hpp"

#include "../support/World.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace {

struct IntroCase {
    float first, second;
    bool loads;
};

// Names the case in test lists, which would otherwise show the struct's raw bytes.
void PrintTo(const IntroCase& c, std::ostream* os) {
    *os << "first=" << c.first << ",second=" << c.second << (c.loads ? ",loads" : ",stays");
}

class IntroTimer : public ::testing::TestWithParam<IntroCase> {};

// 1.65 + 1.65 is 3.3 exactly in single precision; one step less stays short of it.
TEST_P(IntroTimer, LoadsTheMenuAtThreePointThree) {
    rpstest::World h(platform::SceneTable{
        "First",
        {{"First",
          [](platform::Engine& e) { e.CreateObject("NextScene").AddComponent<rps::NextScene>(); }},
         {"Menu", rpstest::Empty}}});
    h.engine().Frame(GetParam().first);
    h.engine().Frame(GetParam().second);
    EXPECT_EQ(h.engine().activeScene(), GetParam().loads ? "Menu" : "First");
}

// The middle case uses the largest float below 1.65, so the limit is missed by the least possible
// step; the last overshoots to 3.65.
INSTANTIATE_TEST_SUITE_P(Table, IntroTimer,
                         ::testing::Values(IntroCase{1.65f, 1.65f, true},
                                           IntroCase{1.65f, std::nextafter(1.65f, 0.0f), false},
                                           IntroCase{1.65f, 2.0f, true}));

} // namespace
