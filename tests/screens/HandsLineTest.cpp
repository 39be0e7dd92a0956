/*
 * Runs pairs of hands through HandsLineText, with each winning pair in both orders, so the line
 * must follow from the hands and not from the side. A pair with a value outside 1 to 3, such as 3
 * against -1, must give an empty line.
 */
#include "screens/HandsLine.hpp"

#include <gtest/gtest.h>

namespace {

// Scissor = 1, Paper = 2, Rock = 3; the winner is named first whichever side played it.
TEST(HandsLine, NamesTheWinningHandFirstAndADrawsHandOnce) {
    const struct {
        int playerOne;
        int other;
        const char* line;
    } cases[] = {
        {3, 1, "ROCK BEATS SCISSORS"},
        {1, 3, "ROCK BEATS SCISSORS"},
        {2, 3, "PAPER BEATS ROCK"},
        {3, 2, "PAPER BEATS ROCK"},
        {1, 2, "SCISSORS BEAT PAPER"},
        {2, 1, "SCISSORS BEAT PAPER"},
        {3, 3, "BOTH CHOSE ROCK"},
        {2, 2, "BOTH CHOSE PAPER"},
        {1, 1, "BOTH CHOSE SCISSORS"},
        {3, -1, ""},
        {-1, 2, ""},
        {0, 4, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rps::HandsLineText(c.playerOne, c.other), c.line)
            << c.playerOne << " against " << c.other;
    }
}

} // namespace
