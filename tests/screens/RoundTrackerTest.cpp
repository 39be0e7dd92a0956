/*
 * Builds small scenes around a board of six round icons and two labels, and checks which pictures
 * it picks, when a round is counted and how the board hides and shows itself. A test puts hands
 * into the match's slots, loads a scene, steps frames and reads the widgets back by object name.
 * Slots for the result screen must be set before the frame that follows Load, since that frame
 * judges them. The match's totals outlive a scene load, while the board is built anew.
 */
#include "screens/RoundTracker.hpp"

#include "../support/World.hpp"
#include "match/GameManager.hpp"

#include <array>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using platform::Color;
using rps::GameManager;
using rps::RoundTracker;
using rpstest::World;
using rpstest::WorldOptions;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr int S = 1;
constexpr int P = 2;
constexpr int R = 3;
// Marks a slot nobody has filled. Two slots that both hold -1 are not a draw: the board leaves
// such a round's icons alone.
constexpr int E = -1;

constexpr Color kSceneIcon{0.2f, 0.3f, 0.4f, 0.5f};
constexpr Color kSceneLabel{0.5f, 0.6f, 0.7f, 0.8f};
// Player one's three rounds come first, then player two's, so round index r owns entries r and r +
// 3. BuildBoard and the expected arrays rely on this order.
const std::array<const char*, 6> kIcons{"p1round1", "p1round2", "p1round3",
                                        "p2round1", "p2round2", "p2round3"};

// A board whose widgets start with their own picture and colours, so every change shows.
void BuildBoard(platform::Engine& engine, bool wireRoundTwo) {
    auto& board = engine.CreateObject("Board").AddComponent<RoundTracker>();
    board.win = "win";
    board.lose = "lose";
    board.draw = "draw";
    platform::Ref<platform::Image>* icons[] = {&board.p1round1, &board.p1round2, &board.p1round3,
                                               &board.p2round1, &board.p2round2, &board.p2round3};
    for (std::size_t i = 0; i < kIcons.size(); ++i) {
        auto& image = engine.CreateObject(kIcons[i]).AddComponent<platform::Image>();
        image.sprite = "empty";
        image.color = kSceneIcon;
        // Indexes 1 and 4 are p1round2 and p2round2. When they are not wired, their objects and
        // images still exist and only the board's references stay unset, so Sprites() can read all
        // six either way.
        if (wireRoundTwo || (i != 1 && i != 4)) {
            *icons[i] = image;
        }
    }
    for (auto [name, label] :
         {std::pair{"p1rounds", &board.p1rounds}, {"p2rounds", &board.p2rounds}}) {
        auto& text = engine.CreateObject(name).AddComponent<platform::Text>();
        // Each label starts with its own object name as text, which lets a test check that the
        // board leaves the wording alone.
        text.text = name;
        text.color = kSceneLabel;
        *label = text;
    }
}

class RoundTrackerTest : public ::testing::Test {
protected:
    static WorldOptions Options(const std::shared_ptr<bool>& wired) {
        WorldOptions options;
        // The builder holds the shared flag itself and reads it when a scene is built, so a test
        // can change the flag after the world exists and affect the next load.
        auto build = [wired](platform::Engine& e) { BuildBoard(e, *wired); };
        options.scenes.builders["ResultScene"] = build;
        options.scenes.builders["PlayerTwoTurn"] = build;
        return options;
    }
    RoundTrackerTest() : world(Options(wired)) {}

    void SetUp() override { world.Frames(1); }
    // An error left in the world fails the test, so a test that expects one must remove it with
    // TakeErrors first.
    void TearDown() override { EXPECT_THAT(world.Errors(), IsEmpty()); }

    GameManager& match() { return *world.engine().Service<GameManager>(); }
    // After this the scene is active but its board has not had its first frame; tests step one
    // more to get that. The assertion ends only this helper, not the calling test.
    void Load(const std::string& scene) {
        world.engine().LoadScene(scene);
        world.Frames(1);
        ASSERT_EQ(world.engine().activeScene(), scene);
    }
    // Each array is indexed by round, for one side. Round one's fields are the ones without a
    // number.
    void Slots(std::array<int, 3> p1, std::array<int, 3> p2, std::array<int, 3> bot) {
        GameManager& g = match();
        g.player1Choose = p1[0], g.player1Choose2 = p1[1], g.player1Choose3 = p1[2];
        g.player2Choose = p2[0], g.player2Choose2 = p2[1], g.player2Choose3 = p2[2];
        g.botChoose = bot[0], g.botChoose2 = bot[1], g.botChoose3 = bot[2];
    }
    std::array<std::string, 6> Sprites() const {
        std::array<std::string, 6> out;
        for (std::size_t i = 0; i < kIcons.size(); ++i) {
            out[i] = world.Get<platform::Image>(kIcons[i]).sprite;
        }
        return out;
    }
    // Looked up on each call, because a load replaces the board and a kept reference would point
    // at the old one.
    RoundTracker& board() const { return world.Get<RoundTracker>("Board"); }

    // Whether the next board built has its round-two icons.
    std::shared_ptr<bool> wired = std::make_shared<bool>(true);
    // Must stay below the flag: members are initialised in declaration order, and the constructor
    // passes the flag to Options.
    World world;
};

// One round's slots and the two icons it shows; "empty" is the scene's own picture.
struct IconCase {
    // Player one's, player two's and the computer's slot, in that order. The picture p is expected
    // on player one's icon and q on player two's.
    int a, b, c;
    const char* p;
    const char* q;
};

constexpr IconCase kIconCases[] = {
    // Solo: the computer's slot.
    {S, E, S, "draw", "draw"},
    {S, E, P, "win", "lose"},
    {S, E, R, "lose", "win"},
    {P, E, S, "lose", "win"},
    {P, E, P, "draw", "draw"},
    {P, E, R, "win", "lose"},
    {R, E, S, "win", "lose"},
    {R, E, P, "lose", "win"},
    {R, E, R, "draw", "draw"},
    // Duo: player two's slot.
    {S, S, E, "draw", "draw"},
    {S, P, E, "win", "lose"},
    {S, R, E, "lose", "win"},
    {P, S, E, "lose", "win"},
    {P, P, E, "draw", "draw"},
    {P, R, E, "win", "lose"},
    {R, S, E, "win", "lose"},
    {R, P, E, "lose", "win"},
    {R, R, E, "draw", "draw"},
    // Both filled: player two's tests come first, though the computer's Scissor beats Paper.
    {P, R, S, "win", "lose"},
    {P, S, R, "lose", "win"},
    {P, R, P, "draw", "draw"},
    // Not played, not answered yet, or values outside 1 to 3.
    {E, R, S, "empty", "empty"},
    {R, E, E, "empty", "empty"},
    {7, E, 7, "draw", "draw"},
    {7, E, S, "empty", "empty"},
    {S, 0, E, "empty", "empty"},
};

TEST_F(RoundTrackerTest, CheckWinnerShowsEachRoundFromItsOwnSlots) {
    Load("PlayerTwoTurn");
    for (int round = 0; round < 3; ++round) {
        for (const auto& k : kIconCases) {
            SCOPED_TRACE(testing::Message()
                         << "round " << round + 1 << ": a " << k.a << " b " << k.b << " c " << k.c);
            // A round that decides nothing leaves its icons as they are, so without this reset the
            // previous case's pictures would remain and be compared.
            for (const char* icon : kIcons) {
                world.Get<platform::Image>(icon).sprite = "empty";
            }
            std::array<int, 3> p1{E, E, E}, p2{E, E, E}, bot{E, E, E};
            p1[round] = k.a, p2[round] = k.b, bot[round] = k.c;
            Slots(p1, p2, bot);
            board().CheckWinner();
            std::array<std::string, 6> expected;
            expected.fill("empty");
            // For the second round, index 1, the expected pictures go to entries 1 and 4; the
            // other four must stay "empty".
            expected[round] = k.p;
            expected[round + 3] = k.q;
            EXPECT_EQ(Sprites(), expected);
        }
    }
}

TEST_F(RoundTrackerTest, ARoundThatSetsNothingDoesNotStopTheLaterOnes) {
    Load("PlayerTwoTurn");
    // Round one has a hand but no answer and sets nothing. Round two is Paper against Rock, a win,
    // and round three is Scissors against Scissors, a draw.
    Slots({R, P, S}, {E, E, E}, {E, R, S});
    board().CheckWinner();
    EXPECT_EQ(Sprites(),
              (std::array<std::string, 6>{"empty", "win", "draw", "empty", "lose", "draw"}));
}

TEST_F(RoundTrackerTest, TheResultScreensFirstFrameJudgesOnceAndHidesTheBoard) {
    Slots({R, E, E}, {E, E, E}, {S, E, E});
    Load("ResultScene");
    EXPECT_EQ(match().totalRounds, 0) << "not before its first frame";
    world.Frames(1);
    EXPECT_EQ(Sprites(),
              (std::array<std::string, 6>{"win", "empty", "empty", "lose", "empty", "empty"}));
    EXPECT_EQ(match().player1Rounds, 1);
    EXPECT_EQ(match().totalRounds, 1);
    for (const char* icon : kIcons) {
        EXPECT_EQ(world.Get<platform::Image>(icon).color, (Color{1, 1, 1, 0})) << icon;
    }
    for (const char* label : {"p1rounds", "p2rounds"}) {
        EXPECT_EQ(world.Get<platform::Text>(label).color, (Color{1, 1, 1, 0})) << label;
        EXPECT_EQ(world.TextOf(label), label) << "the wording is the scene's";
    }
    EXPECT_EQ(world.engine().Service<RoundTracker>().get(), &board());

    world.Frames(30);
    EXPECT_EQ(match().totalRounds, 1) << "once per load";
    // The slots still hold Rock against Scissors, so the second load counts the same round again
    // and the total goes from 1 to 2.
    Load("ResultScene");
    world.Frames(1);
    EXPECT_EQ(match().totalRounds, 2) << "each load judges afresh";
    // After the reload the registered board must be the new one, not the one that went with the
    // previous scene.
    EXPECT_EQ(world.engine().Service<RoundTracker>().get(), &board());
}

TEST_F(RoundTrackerTest, ABoardOutsideTheResultScreenOnlyShowsTheIcons) {
    Slots({R, E, E}, {E, E, E}, {S, E, E});
    Load("PlayerTwoTurn");
    world.Frames(1);
    EXPECT_EQ(Sprites()[0], "win");
    EXPECT_EQ(match().totalRounds, 0);
    EXPECT_FALSE(match().hasWon);
    EXPECT_EQ(world.Get<platform::Image>("p1round1").color, kSceneIcon);
    EXPECT_EQ(world.Get<platform::Text>("p1rounds").color, kSceneLabel);
}

// The icons are set before the round is judged; that order only shows when the board fails.
TEST_F(RoundTrackerTest, ABoardThatCannotShowTheRoundHasNotJudgedIt) {
    // Round one, Rock against Scissors, can be shown. Round two, Paper against Rock, needs the
    // icons that are left unwired, so the board fails there.
    Slots({R, P, E}, {E, E, E}, {S, R, E});
    *wired = false;
    Load("ResultScene");
    world.Frames(1);
    EXPECT_EQ(match().totalRounds, 0);
    EXPECT_EQ(Sprites()[0], "win") << "round one was shown before round two failed";
    const auto errors = world.TakeErrors();
    // Fatal on a mismatch, because the next line reads the first entry.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("RoundTracker"));
}

// Visible sets fixed colours. It does not bring back the ones the scene gave the widgets, which
// differ from white and yellow here.
TEST_F(RoundTrackerTest, VisibleAfterInvisibleGivesWhiteIconsAndYellowLabels) {
    Load("PlayerTwoTurn");
    board().Invisible();
    board().Visible();
    for (const char* icon : kIcons) {
        EXPECT_EQ(world.Get<platform::Image>(icon).color, (Color{1, 1, 1, 1})) << icon;
    }
    for (const char* label : {"p1rounds", "p2rounds"}) {
        EXPECT_EQ(world.Get<platform::Text>(label).color, (Color{1, 0.9f, 0, 1})) << label;
    }
}

} // namespace
