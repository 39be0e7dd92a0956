#include "render/ScreenPlan.hpp"

#include "../support/TempDir.hpp"
#include "diskcache/DiskCache.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(ScreenPlan, LearnsWhatEachScreenDrewAndWhichFollowedWhich) {
    app::ScreenPlan plan;
    plan.LearnFollows("Menu", "PlayerOneTurn");
    plan.LearnFollows("PlayerOneTurn", "PlayerTwoTurn");
    plan.LearnFollows("PlayerTwoTurn", "ResultScene");
    plan.LearnFollows("ResultScene", "PlayerOneTurn");
    plan.LearnFollows("ResultScene", "Menu");
    plan.LearnArt("Menu", "button", -3);
    plan.LearnArt("Menu", "button", -3);
    plan.LearnArt("Menu", "two words", 2);
    plan.NewVisit();
    plan.LearnText("Menu", {"PLAY", 40, 1, 0xffffff, 0});
    plan.LearnText("Menu", {"QUIT", 24, 0, 0x102030, 0});
    plan.LearnText("Menu", {"a\\b\nc", 24, 2, 0xff, 2});
    EXPECT_TRUE(plan.changed());
    EXPECT_EQ(plan.artLearnt(), 2);
    EXPECT_EQ(plan.Text(), "follows Menu PlayerOneTurn\n"
                           "follows PlayerOneTurn PlayerTwoTurn\n"
                           "follows PlayerTwoTurn ResultScene\n"
                           "follows ResultScene Menu\n"
                           "follows ResultScene PlayerOneTurn\n"
                           "art Menu -3 button\n"
                           "art Menu 2 two words\n"
                           "text Menu 24 2 ff 2 a\\\\b\\nc\n"
                           "text Menu 24 0 102030 0 QUIT\n"
                           "text Menu 40 1 ffffff 0 PLAY\n");

    // From the menu only the player's turn can follow, then only the computer's, then the result
    // screen, which may lead elsewhere: all three are made ready. After a result either may come.
    const struct {
        const char* shown;
        std::vector<std::string> coming;
    } cases[] = {
        {"Menu", {"PlayerOneTurn", "PlayerTwoTurn", "ResultScene"}},
        {"PlayerTwoTurn", {"ResultScene"}},
        {"ResultScene", {"Menu", "PlayerOneTurn"}},
        {"Stats", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(plan.ComingScreens(c.shown), c.coming);
    }
}

// A size drawn on none of a screen's latest visits leaves the plan, whether learnt in this run or
// read from a kept plan; one drawn on any of them stays, as do other screens' sizes.
TEST(ScreenPlan, ForgetsASizeNotDrawnForManyVisitsOfItsScreen) {
    app::ScreenPlan plan;
    plan.Read("art Result 3 fx_ring\nart Result 9 mat\nart Menu 1 button\n", 1);
    plan.LearnArt("Result", "fx_ring", 4);
    plan.LearnArt("Result", "mat", 9);
    for (int visit = 2; visit <= app::kForgetArtAfterVisits; ++visit) {
        plan.NewVisit();
        plan.LearnArt("Result", "mat", visit % 2 == 0 ? 9 : 10);
    }
    plan.Store(app::DiskCache({}));
    EXPECT_EQ(plan.Text(), "art Menu 1 button\n"
                           "art Result 3 fx_ring\n"
                           "art Result 4 fx_ring\n"
                           "art Result 9 mat\n"
                           "art Result 10 mat\n");
    plan.NewVisit();
    plan.LearnArt("Result", "mat", 9);
    EXPECT_TRUE(plan.changed());
    EXPECT_EQ(plan.Text(), "art Menu 1 button\n"
                           "art Result 4 fx_ring\n"
                           "art Result 9 mat\n"
                           "art Result 10 mat\n");
    plan.NewVisit();
    plan.LearnArt("Result", "mat", 9);
    EXPECT_EQ(plan.Text(), "art Menu 1 button\n"
                           "art Result 9 mat\n"
                           "art Result 10 mat\n");
}

// Growing effects take a raster at every fourth step, never smaller than drawn.
TEST(ScreenPlan, AGrowingPictureTakesTheNextOfItsFewSizes) {
    const struct {
        int step;
        int growing;
    } cases[] = {{-9, -8}, {-8, -8}, {-5, -4}, {-4, -4}, {-3, 0}, {-1, 0},
                 {0, 0},   {1, 4},   {3, 4},   {4, 4},   {5, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(app::GrowingStep(c.step), c.growing);
    }
}

TEST(ScreenPlan, KeepsAScreensLatestTextsFirstAndCountsEachOnceAVisit) {
    app::ScreenPlan plan;
    const app::TextLook first{"ROUND ONE", 40, 1, 0xffffff, 0};
    const app::TextLook second{"ROUND TWO", 40, 1, 0xffffff, 0};
    plan.LearnText("Result", first);
    plan.LearnText("Result", second);
    plan.NewVisit();
    plan.LearnText("Result", first); // drawn again on a later visit: first again
    ASSERT_NE(plan.TextsOf("Result"), nullptr);
    EXPECT_EQ(plan.TextsOf("Result")->front(), first);
    plan.Store(app::DiskCache({}));
    plan.LearnText("Result", second); // known: moves to the front, nothing new to keep
    plan.LearnText("Result", first);  // drawn already in this visit: stays behind
    EXPECT_EQ(plan.TextsOf("Result")->front(), second);
    EXPECT_EQ(plan.TextsOf("Result")->size(), 2u);
    EXPECT_FALSE(plan.changed());
    // A screen whose texts keep changing (the statistics' numbers) keeps only its latest.
    for (int i = 0; i < 200; ++i) {
        plan.LearnText("Stats", {std::to_string(i), 30, 1, 0, 0});
    }
    EXPECT_EQ(plan.TextsOf("Stats")->size(), 64u);
    EXPECT_EQ(plan.TextsOf("Stats")->front().text, "199");
}

TEST(ScreenPlan, IsKeptInTheDiskCacheElseReadFromTheShippedOneAtTheWindowsSize) {
    rpstest::TempDir dir;
    const auto shipped = dir.path() / "screens.plan";
    std::ofstream(shipped) << "follows Menu Stats\n"
                              "art Menu -2 button\n"
                              "text Menu 30 1 ffffff 2 PLAY\n"
                              "text Menu 20 1 ffffff 0 QUIT\n"
                              "text Menu 0 1 ff 0 NOT\n" // no size: skipped
                              "shade Menu 3\n"           // not known: skipped
                              "art Stats 1 back arrow\n";
    const app::DiskCache disk(dir.path() / "cache");

    // Nothing learnt yet: the shipped plan, made on the canvas, for a window twice its size.
    app::ScreenPlan first;
    EXPECT_FALSE(first.loaded());
    first.Load(disk, shipped, 2);
    EXPECT_TRUE(first.loaded());
    EXPECT_FALSE(first.changed());
    EXPECT_EQ(first.Text(), "follows Menu Stats\n"
                            "art Menu 6 button\n"
                            "art Stats 9 back arrow\n"
                            "text Menu 60 1 ffffff 4 PLAY\n"
                            "text Menu 40 1 ffffff 0 QUIT\n");
    first.LearnArt("Stats", "tile", 0);
    first.Store(disk);

    // What was kept is read as it was, whatever the window and the shipped plan say.
    app::ScreenPlan later;
    later.Load(disk, shipped, 0.5f);
    EXPECT_EQ(later.Text(), first.Text());

    app::ScreenPlan none;
    none.Load(app::DiskCache({}), dir.path() / "missing.plan", 1);
    EXPECT_TRUE(none.loaded());
    EXPECT_EQ(none.Text(), "");
}

} // namespace
