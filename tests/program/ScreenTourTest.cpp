#include "program/ScreenTour.hpp"

#include "content/Scenes.hpp"
#include "render/Renderer.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

const std::string& Surveyed() {
    static const std::string plan = app::SurveyScreens(RPS_ASSETS_DIR);
    return plan;
}

// A first launch prepares each screen from the plan in the assets: a change to a screen's art,
// layout or texts must come with a new one, or that screen is made while it is shown.
TEST(ScreenTour, TheShippedPlanIsWhatATourOfEveryScreenDraws) {
    std::ifstream in(std::filesystem::path(RPS_ASSETS_DIR) / app::kShippedPlan, std::ios::binary);
    ASSERT_TRUE(in) << "no " << app::kShippedPlan << " in the assets";
    std::ostringstream shipped;
    shipped << in.rdbuf();
    ASSERT_FALSE(Surveyed().empty());
    EXPECT_TRUE(shipped.str() == Surveyed())
        << "assets/" << app::kShippedPlan
        << " is out of date: run build/rps_screen_plan assets/screens.plan";
}

TEST(ScreenTour, VisitsEveryScreenAndPlaysBothMatchesToTheirEnd) {
    const std::string& plan = Surveyed();
    for (const auto& [scene, build] : content::Scenes().builders) {
        EXPECT_NE(plan.find("art " + scene + " "), std::string::npos) << scene;
        EXPECT_NE(plan.find("text " + scene + " "), std::string::npos) << scene;
    }
    for (const char* line : {"follows Splash Menu\n", "follows PlayerTwoTurn ResultScene\n",
                             "follows ResultScene PlayerOneTurn\n", "follows ResultScene Menu\n"}) {
        EXPECT_NE(plan.find(line), std::string::npos) << line;
    }
    EXPECT_NE(plan.find("WINS THE GAME!"), std::string::npos);
    EXPECT_EQ(app::SurveyScreens(RPS_ASSETS_DIR), plan) << "the same presses every time";
}

} // namespace
