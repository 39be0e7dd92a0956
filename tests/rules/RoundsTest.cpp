/*
 * Checks how the slots are turned into a round and into the hands played in it. The first test
 * compares the round shown with the round judged, and the second reads hands from a full board by
 * round number.
 */
#include "rules/Rounds.hpp"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t R = 3;
constexpr std::int32_t E = rules::kEmpty;

TEST(Rounds, TheRoundOnDisplayAndTheRoundJudgedDifferOnlyWithTheSecondSlotAlone) {
    struct Case {
        rules::Slots playerOne;
        int current, judged;
    };
    const Case cases[] = {
        {{E, E, E}, 0, 0},
        {{R, E, E}, 1, 1},
        {{R, R, E}, 2, 2},
        {{R, R, R}, 3, 3},
        {{E, E, R}, 3, 3},
        {{E, R, R}, 3, 3},
        // Normal play never gets here; the two rules part.
        {{E, R, E}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.playerOne.first) + " " + std::to_string(c.playerOne.second) +
                     " " + std::to_string(c.playerOne.third));
        EXPECT_EQ(rules::CurrentRound(c.playerOne), c.current);
        EXPECT_EQ(rules::RoundToJudge(c.playerOne), c.judged);
    }
}

TEST(Rounds, TheHandsOfARoundComeFromItsSlotsOnEverySide) {
    // Player two is empty, so this is a solo board; round 2 is the middle value of each side.
    const rules::Board board{{1, 2, 3}, {E, E, E}, {3, 1, 2}};
    EXPECT_EQ(rules::HandsIn(board, 2).playerOne, 2);
    EXPECT_EQ(rules::HandsIn(board, 2).computer, 1);
    // All three of player one's slots are filled, so the current hands are those of round 3.
    EXPECT_EQ(rules::CurrentHands(board).computer, 2);
    // Rounds outside 1 to 3 give empty hands.
    EXPECT_EQ(rules::HandsIn(board, 0).playerOne, E);
    EXPECT_EQ(rules::HandsIn(board, 4).computer, E);
}

} // namespace
