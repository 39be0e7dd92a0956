#include "rules/Judges.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

using rules::MatchOutcome;
using rules::RoundOutcome;

constexpr std::int32_t S = 1;
constexpr std::int32_t P = 2;
constexpr std::int32_t R = 3;
constexpr std::int32_t E = rules::kEmpty;

TEST(Judges, ARoundIsJudgedAgainstWhicheverOpponentPlays) {
    struct Case {
        rules::RoundHands hands;
        RoundOutcome outcome;
    };
    const Case cases[] = {
        {{R, E, S}, RoundOutcome::PlayerOneBeatsComputer},
        {{R, E, P}, RoundOutcome::ComputerBeatsPlayerOne},
        {{R, E, R}, RoundOutcome::Draw},
        {{S, P, E}, RoundOutcome::PlayerOneBeatsPlayerTwo},
        {{S, R, E}, RoundOutcome::PlayerTwoBeatsPlayerOne},
        {{P, P, E}, RoundOutcome::Draw},
        // The second turn: nobody to beat yet.
        {{R, E, E}, RoundOutcome::None},
        // Both opponents filled: the draw first, then player two before the computer.
        {{P, P, R}, RoundOutcome::Draw},
        {{P, R, S}, RoundOutcome::PlayerOneBeatsPlayerTwo},
        {{P, 7, S}, RoundOutcome::ComputerBeatsPlayerOne},
        // A stored value that is no hand beats nothing, but equal values still draw.
        {{7, E, S}, RoundOutcome::None},
        {{7, E, 7}, RoundOutcome::Draw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hands.playerOne) + " " + std::to_string(c.hands.playerTwo) +
                     " " + std::to_string(c.hands.computer));
        EXPECT_EQ(rules::JudgeRound(c.hands), c.outcome);
    }
    // The match core counts the draw and the win apart.
    EXPECT_TRUE(rules::IsDraw({P, P, R}));
    EXPECT_EQ(rules::WinnerOf({P, P, R}), RoundOutcome::PlayerOneBeatsComputer);
}

TEST(Judges, AMatchIsDecidedByTwoWinsOrThreeRoundsAndJudgedFromTheScore) {
    struct Case {
        rules::Score score;
        bool duo;
        bool decided;
        MatchOutcome outcome;
    };
    const Case cases[] = {
        {{2, 0, 0, 2}, false, true, MatchOutcome::PlayerOne},
        {{0, 0, 2, 2}, false, true, MatchOutcome::Computer},
        {{0, 2, 0, 2}, true, true, MatchOutcome::PlayerTwo},
        {{1, 0, 1, 2}, false, false, MatchOutcome::None},
        {{1, 0, 1, 3}, false, true, MatchOutcome::Drawn},
        {{0, 0, 0, 3}, true, true, MatchOutcome::Drawn},
        {{1, 0, 0, 3}, true, true, MatchOutcome::PlayerOne},
        {{0, 1, 0, 3}, true, true, MatchOutcome::PlayerTwo},
        // The draw looks only at the side that plays in the mode.
        {{1, 0, 1, 3}, true, true, MatchOutcome::PlayerOne},
        {{1, 1, 0, 3}, false, true, MatchOutcome::PlayerOne},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.score.playerOne) + "/" + std::to_string(c.score.playerTwo) +
                     "/" + std::to_string(c.score.computer) + " of " +
                     std::to_string(c.score.total) + (c.duo ? " duo" : " solo"));
        EXPECT_EQ(rules::IsDecided(c.score), c.decided);
        EXPECT_EQ(rules::JudgeMatch(c.score, c.duo), c.outcome);
    }
}

} // namespace
