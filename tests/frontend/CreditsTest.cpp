#include "frontend/Credits.hpp"

#include "../support/World.hpp"
#include "content/Scenes.hpp"
#include "content/Services.hpp"

#include <gtest/gtest.h>

namespace {

// The services first, then the credits as the game lays them out.
class CreditsScreen : public ::testing::Test {
protected:
    CreditsScreen()
        : h(platform::SceneTable{"Boot",
                                 {{"Boot", content::AddServices},
                                  {"Credits", content::BuildCredits},
                                  {"Menu", rpstest::Empty}}}) {
        h.engine().Frame(0.5f);
        h.engine().LoadScene("Credits");
        h.engine().Frame(0.5f);
        h.audio().played.clear();
    }
    rpstest::World h;
};

// Four frames of 7.5 s leave exactly 0 of the 30 s: not yet; the fifth goes below.
TEST_F(CreditsScreen, ReturnsByItselfOnceTheTimeFallsBelowZero) {
    h.Frames(4, 7.5f);
    EXPECT_EQ(h.engine().activeScene(), "Credits");
    h.engine().Frame(7.5f);
    EXPECT_EQ(h.engine().activeScene(), "Menu");
    EXPECT_TRUE(h.audio().Cues().empty());
}

TEST_F(CreditsScreen, BackPlaysUI4AndReturnsAtOnce) {
    h.Press("Back", 0.5f);
    EXPECT_EQ(h.engine().activeScene(), "Menu");
    EXPECT_EQ(h.audio().Cues(), std::vector<std::string>{"UI4"});
}

// The roll starts below the bottom edge and rises.
TEST_F(CreditsScreen, RollStartsBelowTheBottomEdgeAndRises) {
    const platform::Object& roll = h.Object("Roll");
    ASSERT_FALSE(roll.children().empty());
    const platform::Object& top = *roll.children().front();
    EXPECT_GE(top.rect->y - roll.node.position.y, platform::kCanvasHeight);
    const float before = roll.node.position.y;
    h.engine().Frame(0.5f);
    EXPECT_GT(roll.node.position.y, before);
    EXPECT_EQ(roll.node.position.x, 0.0f);
}

} // namespace
