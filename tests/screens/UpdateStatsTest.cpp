/*
 * Checks how TurnHandler::UpdateStats turns a match state into counter steps, without playing a
 * match. A test clears the match and the counters with Reset, writes the hands or the final score
 * straight into the GameManager, calls UpdateStats and compares what Moved returns with the
 * counters it expects. The counters add up across calls, so Reset has to come before each new
 * case.
 */
#include "../support/StatsCounters.hpp"
#include "../support/World.hpp"
#include "match/GameManager.hpp"
#include "screens/TurnHandler.hpp"
#include "stats/Stats.hpp"

#include <array>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using rps::GameManager;
using rps::Stats;
using rps::TurnHandler;
using rpstest::World;
using ::testing::IsEmpty;

constexpr int S = 1;
constexpr int P = 2;
constexpr int R = 3;
// The value of a slot in which no hand has been chosen yet.
constexpr int E = -1;

using rpstest::kStatsCounters;

// The counters that are not 0, by name.
std::map<std::string, float> Moved(const Stats& stats) {
    // Leaving out zero counters lets one map comparison catch a missing step and an unwanted one
    // alike.
    std::map<std::string, float> moved;
    for (const auto& [name, field] : kStatsCounters) {
        if (stats.*field != 0) {
            moved[name] = stats.*field;
        }
    }
    return moved;
}

class UpdateStatsTest : public ::testing::Test {
protected:
    void SetUp() override { world.Frames(1); }
    void TearDown() override { EXPECT_THAT(world.Errors(), IsEmpty()); }

    GameManager& match() { return *world.engine().Service<GameManager>(); }
    Stats& stats() { return *world.engine().Service<Stats>(); }
    // A fresh match state and zero counters.
    void Reset(bool duo) {
        // The mode is set after the match is cleared, so it is the caller's whatever the clearing
        // leaves behind.
        match().BackToMenu();
        match().isTwoPlayer = duo;
        match().player1Turn = false;
        for (const auto& [name, field] : kStatsCounters) {
            stats().*field = 0;
        }
    }
    // Index 0 is round one. Each side keeps its three rounds in separate fields, which this fills
    // from one array per side.
    void Slots(std::array<int, 3> p1, std::array<int, 3> p2, std::array<int, 3> bot) {
        GameManager& g = match();
        g.player1Choose = p1[0], g.player1Choose2 = p1[1], g.player1Choose3 = p1[2];
        g.player2Choose = p2[0], g.player2Choose2 = p2[1], g.player2Choose3 = p2[2];
        g.botChoose = bot[0], g.botChoose2 = bot[1], g.botChoose3 = bot[2];
    }

    World world;
};

struct RoundCase {
    bool duo;
    // Player one's hand, player two's and the computer's, in that order, for the round under test.
    int a, p, c;
    const char* counted; // nullptr: nothing
};

// Solo rows fill the computer's hand and duo rows player two's. The value 7 is no hand and wins
// against nothing, yet two equal values still count as a draw, so a draw is a matter of equality
// alone.
constexpr RoundCase kRoundCases[] = {
    {false, S, E, S, "soloRoundDraws"},
    {false, S, E, P, "soloRoundWins"},
    {false, S, E, R, "soloRoundLosses"},
    {false, P, E, S, "soloRoundLosses"},
    {false, P, E, P, "soloRoundDraws"},
    {false, P, E, R, "soloRoundWins"},
    {false, R, E, S, "soloRoundWins"},
    {false, R, E, P, "soloRoundLosses"},
    {false, R, E, R, "soloRoundDraws"},
    {true, S, S, E, "duoRoundDraws"},
    {true, S, P, E, "playerOneRoundWins"},
    {true, S, R, E, "playerTwoRoundWins"},
    {true, P, S, E, "playerTwoRoundWins"},
    {true, P, P, E, "duoRoundDraws"},
    {true, P, R, E, "playerOneRoundWins"},
    {true, R, S, E, "playerOneRoundWins"},
    {true, R, P, E, "playerTwoRoundWins"},
    {true, R, R, E, "duoRoundDraws"},
    // Both filled: the draw excludes the win, and only the draw looks at the mode.
    {true, P, P, R, "duoRoundDraws"},
    {false, P, P, R, "soloRoundDraws"},
    {false, P, R, S, "playerOneRoundWins"},
    // The second turn: player one has chosen, the opponent not yet.
    {false, R, E, E, nullptr},
    {true, R, E, E, nullptr},
    {false, 7, E, S, nullptr},
    {false, 7, E, 7, "soloRoundDraws"},
};

TEST_F(UpdateStatsTest, TheRoundCountsOneStepByModeAndOutcome) {
    for (int round = 0; round < 3; ++round) {
        for (const auto& k : kRoundCases) {
            SCOPED_TRACE(testing::Message() << (k.duo ? "duo" : "solo") << " round " << round + 1
                                            << ": a " << k.a << " p " << k.p << " c " << k.c);
            Reset(k.duo);
            // Earlier rounds hold other hands, so counting the wrong round shows.
            std::array<int, 3> p1{R, R, R}, p2{E, E, E}, bot{P, P, P};
            // For Scissors against Paper in round two of a solo match the slots become R, S, E
            // against P, P, E. That is a win, while counting round one by mistake would give a
            // loss.
            p1[round] = k.a, p2[round] = k.p, bot[round] = k.c;
            // Emptying the later slots makes the round under test the last one filled, which is
            // the one to be counted.
            for (int later = round + 1; later < 3; ++later) {
                p1[later] = bot[later] = E;
            }
            Slots(p1, p2, bot);
            TurnHandler::UpdateStats(world.engine());
            std::map<std::string, float> expected;
            // A row without a counter leaves the expected map empty, so any step at all fails it.
            if (k.counted != nullptr) {
                expected[k.counted] = 1;
            }
            EXPECT_EQ(Moved(stats()), expected);
        }
    }
}

TEST_F(UpdateStatsTest, NoRoundAndNoDecidedMatchCountsNothing) {
    // All slots are empty and the match is undecided, so neither the round step nor the match step
    // has anything to count.
    Reset(false);
    TurnHandler::UpdateStats(world.engine());
    EXPECT_THAT(Moved(stats()), IsEmpty());
}

// Every final score the round judge can give, in both modes; player one's slots are empty, so
// the match step is all that moves.
TEST_F(UpdateStatsTest, ADecidedMatchCountsItsOutcomeByMode) {
    const struct {
        // Rounds won by player one, rounds won by the opponent and rounds played. Draws make up
        // the rest: 1, 0, 3 is one win and two draws, which still wins the match.
        int r1, r, t;
        const char* solo;
        const char* duo;
    } cases[] = {
        {2, 0, 2, "soloGameWins", "playerOneGameWins"},
        {0, 2, 2, "soloGameLosses", "playerTwoGameWins"},
        {2, 0, 3, "soloGameWins", "playerOneGameWins"},
        {2, 1, 3, "soloGameWins", "playerOneGameWins"},
        {1, 0, 3, "soloGameWins", "playerOneGameWins"},
        {1, 1, 3, "soloGameDraws", "duoGameDraws"},
        {0, 0, 3, "soloGameDraws", "duoGameDraws"},
        {0, 1, 3, "soloGameLosses", "playerTwoGameWins"},
        {1, 2, 3, "soloGameLosses", "playerTwoGameWins"},
        {0, 2, 3, "soloGameLosses", "playerTwoGameWins"},
    };
    for (const auto& k : cases) {
        for (const bool duo : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << (duo ? "duo " : "solo ") << k.r1 << "-" << k.r << " after " << k.t);
            Reset(duo);
            // The opponent's score goes to player two in duo and to the computer in solo, so a
            // count read from the wrong side would not match the expected outcome.
            match().player1Rounds = k.r1;
            (duo ? match().player2Rounds : match().botRounds) = k.r;
            match().totalRounds = k.t;
            match().hasWon = true;
            TurnHandler::UpdateStats(world.engine());
            EXPECT_EQ(Moved(stats()), (std::map<std::string, float>{{duo ? k.duo : k.solo, 1}}));

            match().hasWon = false;
            TurnHandler::UpdateStats(world.engine());
            EXPECT_EQ(Moved(stats()).size(), 1u) << "an undecided match is not counted";
        }
    }
}

// Nothing remembers what was counted: keeping it to once per result screen is the callers' job.
TEST_F(UpdateStatsTest, CalledTwiceOnADecidedStateCountsTwice) {
    Reset(false);
    // Round three is Paper against Rock, a win, and is the one round counted. With the decided
    // match each call therefore adds one round win and one game win.
    Slots({S, R, P}, {E, E, E}, {S, S, R});
    match().player1Rounds = 2;
    match().botRounds = 0;
    match().totalRounds = 3;
    match().hasWon = true;
    TurnHandler::UpdateStats(world.engine());
    TurnHandler::UpdateStats(world.engine());
    EXPECT_EQ(Moved(stats()),
              (std::map<std::string, float>{{"soloRoundWins", 2}, {"soloGameWins", 2}}));
}

} // namespace
