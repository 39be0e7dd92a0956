/*
 * Plays simulated opponents with known habits for a set number of rounds, then reads an insight
 * from the resulting history and learner and compares the sentences built from it. One test covers
 * the habit and what gave the player away, the other the favourite hand and the success of the
 * guesses. The expected texts are exact, so they depend on the round counts and seeds used here.
 */
#include "computer/Insight.hpp"

#include "../support/SimulatedPlayers.hpp"

#include <gtest/gtest.h>

namespace {

using rpstest::PlayedRound;
using rpstest::SimulatedPlayer;
using namespace rpstest::habits;

// After a win the hand is kept; otherwise any hand.
SimulatedPlayer KeepsAfterAWin() {
    // The first round has no past to look at and is drawn at random. After a loss or a draw the
    // hand can still repeat by chance, about one time in three, so only the rounds after a win
    // show a firm habit.
    return {"keeps after a win", [](const std::vector<PlayedRound>& past, std::mt19937_64& r) {
                if (!past.empty() && PlayerWon(past.back())) {
                    return past.back().player;
                }
                return std::uniform_int_distribution<int>(1, 3)(r);
            }};
}

// The habit that stands out is told in words, with the favourite hand and the guesses; a player
// without habits hears that none stands out.
TEST(Insight, TellsTheHabitThatStandsOutTheFavouriteAndTheGuesses) {
    // The last two cases share the same habit line but differ in what gave the player away: the
    // biased player is told of the favourite hand instead, the uniform one gets an empty line. The
    // 52 % is what this run yields, not the configured 0.5.
    const struct {
        SimulatedPlayer player;
        std::string habit;
        std::string gaveAway;
    } cases[] = {
        {KeepsAfterAWin(), "After a win you keep your hand 100 % of the time",
         "What gave you away: after a win you keep your hand"},
        {{"beats my last",
          [](const std::vector<PlayedRound>& past, std::mt19937_64&) {
              return past.empty() ? kRock : BeatOf(past.back().computer);
          }},
         "You often play the hand that beats my last",
         "What gave you away: you often play the hand that beats my last"},
        {{"copies my last",
          [](const std::vector<PlayedRound>& past, std::mt19937_64&) {
              return past.empty() ? kRock : past.back().computer;
          }},
         "You often copy my last hand",
         "What gave you away: you often copy my last hand"},
        {{"a 50/30/20 bias", Biased(0.5, 0.3)},
         "No habit of yours stands out yet",
         "What gave you away: you play Rock 52 % of the time"},
        {rpstest::UniformPlayer(), "No habit of yours stands out yet", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player.name);
        const auto [history, learner] = rpstest::PlayedHistory(c.player, 400, 3);
        const rps::Insight insight = rps::ReadInsight(history, learner);
        EXPECT_EQ(rps::HabitLine(insight), c.habit);
        EXPECT_EQ(rps::GaveAwayLine(insight), c.gaveAway);
    }
}

TEST(Insight, TellsTheFavouriteAndHowOftenTheGuessesWereRight) {
    // With zero rounds there is nothing to take a share of, so both lines must fall back to
    // wording without a percentage.
    const auto [fresh, none] = rpstest::PlayedHistory(rpstest::UniformPlayer(), 0, 1);
    rps::Insight insight = rps::ReadInsight(fresh, none);
    EXPECT_EQ(rps::FavouriteLine(insight), "Your favourite hand: none yet");
    EXPECT_EQ(rps::GuessesLine(insight), "No guesses lately: I played fair");

    // A cycle of one hand plays Rock in every round, which makes the favourite's share exactly 100
    // %.
    const auto [history, learner] =
        rpstest::PlayedHistory({"rock", rpstest::habits::Cycle({kRock})}, 100, 1);
    insight = rps::ReadInsight(history, learner);
    EXPECT_EQ(rps::FavouriteLine(insight), "Your favourite hand: Rock, 100 % of the time");
    EXPECT_EQ(rps::GuessesLine(insight), "My guesses lately: 100 % right");
}

} // namespace
