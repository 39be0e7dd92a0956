/*
 * Starts one world, then writes the end state of several matches straight into its match service,
 * with no round played, and compares the text given for each with the full reason or with nothing.
 */
#include "screens/GaveAwayNote.hpp"

#include "../support/World.hpp"
#include "match/GameManager.hpp"

#include <gtest/gtest.h>

namespace {

// Only a solo match the clever computer won is told what gave the player away: decided by two
// rounds or by more rounds after three.
TEST(GaveAwayNote, OnlyASoloMatchTheCleverComputerWonIsToldWhatGaveThePlayerAway) {
    const std::string reason = "What gave you away: you often copy my last hand";
    const struct {
        const char* name;
        bool duo, clever, decided;
        // Rounds that went to neither side count in the total alone: 0, 1 and 3 mean two drawn
        // rounds.
        int player, computer, total;
        bool told;
    } cases[] = {
        {"two rounds to none", false, true, true, 0, 2, 2, true},
        {"one to none after three", false, true, true, 0, 1, 3, true},
        {"the player won", false, true, true, 2, 1, 3, false},
        {"a drawn match", false, true, true, 1, 1, 3, false},
        {"not decided yet", false, true, false, 0, 1, 1, false},
        {"the fair computer won", false, false, true, 0, 2, 2, false},
        {"two players", true, true, true, 0, 2, 2, false},
    };
    rpstest::World world;
    world.engine().Start();
    world.Frames(1);
    rps::GameManager& match = *world.engine().Service<rps::GameManager>();
    // The cases share one match object, so each pass sets every field listed here and nothing
    // carries over from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        match.isTwoPlayer = c.duo;
        // True for a drawn or player-won match too, so the scores must tell who won.
        match.hasWon = c.decided;
        match.player1Rounds = c.player;
        match.player2Rounds = 0;
        match.botRounds = c.computer;
        match.totalRounds = c.total;
        EXPECT_EQ(rps::GaveAwayText(match, c.clever, reason), c.told ? reason : "");
    }
}

} // namespace
