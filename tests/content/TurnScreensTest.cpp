#include "../support/World.hpp"
#include "content/Scenes.hpp"
#include "stats/Stats.hpp"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<rpstest::World> AtMenu() {
    rpstest::WorldOptions options;
    options.scenes = content::Scenes();
    options.adverts = false;
    options.computerHands = {1, 1, 1};
    auto world = std::make_unique<rpstest::World>(std::move(options));
    world->engine().Start();
    world->Until("Menu");
    return world;
}

// The computer's turn names the hand just chosen, in every round; a duo's second turn does not,
// player two being the one at the keys.
TEST(TurnScreens, TheComputersTurnSaysWhatThePlayerChose) {
    const struct {
        const char* card;
        const char* said;
    } cases[] = {{"Rock", "You chose ROCK"},
                 {"Paper", "You chose PAPER"},
                 {"Scissors", "You chose SCISSORS"}};
    auto world = AtMenu();
    world->Press("OnePlayer");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        world->Until("PlayerOneTurn");
        world->Press(c.card);
        world->Until("PlayerTwoTurn");
        EXPECT_EQ(world->TextOf("YouChoseText"), c.said);
        world->Until("ResultScene");
        world->Seconds(12);
        world->Press("Reset");
    }
    world->Until("PlayerOneTurn");
    world->Press("Menu");
    world->Until("Menu");
    world->Press("TwoPlayers");
    world->Press("Rock");
    world->Until("PlayerTwoTurn");
    EXPECT_EQ(world->engine().Find("YouChoseText"), nullptr);
}

// The rule's line shows on round one of a first match only: not in round two, and not once a
// match has been finished.
TEST(TurnScreens, TheFirstTurnOfAFirstMatchExplainsTheRule) {
    auto world = AtMenu();
    world->Press("OnePlayer");
    world->Until("PlayerOneTurn");
    EXPECT_EQ(world->TextOf("RuleText"),
              "Rock beats Scissors, Scissors beats Paper, Paper beats Rock");
    world->Press("Rock");
    world->Until("ResultScene");
    world->Seconds(12);
    world->Press("Reset");
    world->Until("PlayerOneTurn");
    EXPECT_EQ(world->engine().Find("RuleText"), nullptr) << "round two";
    world->Press("Menu");
    world->Until("Menu");
    world->engine().Service<rps::Stats>()->soloGameWins = 1;
    world->Press("TwoPlayers");
    world->Until("PlayerOneTurn");
    EXPECT_EQ(world->engine().Find("RuleText"), nullptr) << "a match was finished before";
}

} // namespace
