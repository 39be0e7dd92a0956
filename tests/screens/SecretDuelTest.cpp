#include "screens/SecretDuel.hpp"

#include "../support/World.hpp"
#include "content/Scenes.hpp"
#include "match/GameManager.hpp"
#include "screens/Settings.hpp"

#include <gtest/gtest.h>

namespace {

// A paused screen takes no choice, and each side's first choice is the one that counts; a solo
// match or a duo without the setting keeps the sequential screens.
TEST(SecretDuel, PauseHoldsTheChoosingAndTheFirstChoiceOfEachSideCounts) {
    rpstest::WorldOptions options;
    options.scenes = content::Scenes();
    options.adverts = false;
    rpstest::World world(std::move(options));
    world.engine().Start();
    world.Until("Menu");
    world.Press("OnePlayer");
    world.Until("PlayerOneTurn");
    EXPECT_EQ(world.engine().Find("SecretDuel"), nullptr) << "solo";
    world.Press("Menu");
    world.Until("Menu");
    world.engine().preferences().SetFloat(rps::setting::kSecretKeys, 1);
    world.Press("TwoPlayers");
    world.Until("PlayerOneTurn");
    const auto& duel = world.Get<rps::SecretDuel>("SecretDuel");
    world.Press("Pause");
    world.Press("OneRock");
    EXPECT_EQ(duel.chosen(1), -1);
    world.Press("Resume");
    world.Press("OneRock");
    EXPECT_EQ(world.TextOf("PlayerOneStatus"), rps::SecretDuel::kChosen);
    world.engine().Click(*world.Object("OnePaper").button());
    world.Frames(1);
    EXPECT_EQ(duel.chosen(1), 3);
    world.Press("TwoScissors");
    world.Until("ResultScene");
    const auto& match = *world.engine().Service<rps::GameManager>();
    EXPECT_EQ(match.player1Choose, 3);
    EXPECT_EQ(match.player2Choose, 1);
    EXPECT_FALSE(match.player1Turn || match.player2Turn);
}

} // namespace
