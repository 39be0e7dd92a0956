/*
 * Checks the rules for single hands: which hand beats which, and which names belong to each stored
 * value. Both tests also feed in values that are no hand, which must beat nothing and have no
 * names.
 */
#include "rules/Hands.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Hands, OnlyScissorOverPaperPaperOverRockAndRockOverScissorBeat) {
    int beating = 0;
    // The range runs past the hands 1 to 3 on both sides, so 36 pairs are tried and 33 of them
    // must not beat.
    for (std::int32_t x = -1; x <= 4; ++x) {
        for (std::int32_t y = -1; y <= 4; ++y) {
            const bool expected = (x == 1 && y == 2) || (x == 2 && y == 3) || (x == 3 && y == 1);
            EXPECT_EQ(rules::Beats(x, y), expected) << x << " against " << y;
            beating += rules::Beats(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(beating, 3);
}

TEST(Hands, EachHandHasItsNamesAndOtherValuesNone) {
    struct Case {
        std::int32_t value;
        const char* object;
        const char* caption;
        const char* picture;
    };
    const Case cases[] = {{3, "Rock", "ROCK", "hand_rock"},
                          {2, "Paper", "PAPER", "hand_paper"},
                          {1, "Scissors", "SCISSORS", "hand_scissors"}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.object);
        // The cards are laid out, and keyed 1 to 3, in the table's order.
        EXPECT_EQ(rules::ValueOf(rules::kHands[i].hand), c.value);
        const rules::HandNames* names = rules::NamesOf(c.value);
        // The assertion ends the test on null, before names is dereferenced below.
        ASSERT_NE(names, nullptr);
        EXPECT_EQ(names->object, c.object);
        EXPECT_EQ(names->caption, c.caption);
        EXPECT_EQ(names->picture, c.picture);
        EXPECT_TRUE(rules::IsHand(c.value));
    }
    // Values that are no hand give a null pointer, so callers have to test for it.
    for (const std::int32_t odd : {rules::kEmpty, 0, 4, 9}) {
        EXPECT_EQ(rules::NamesOf(odd), nullptr) << odd;
        EXPECT_FALSE(rules::IsHand(odd)) << odd;
    }
}

} // namespace
