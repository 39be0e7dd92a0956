#include "screens/MatchCelebration.hpp"

#include "../support/World.hpp"
#include "content/Scenes.hpp"
#include "screens/ResultEffects.hpp"

#include <gtest/gtest.h>

namespace {

// A solo match played to its last result screen against the given hands, player one always
// choosing Rock; the world stands at that screen's start.
std::unique_ptr<rpstest::World> LastResult(std::vector<int> computerHands) {
    rpstest::WorldOptions options;
    options.scenes = content::Scenes();
    options.adverts = false;
    options.computerHands = computerHands;
    auto world = std::make_unique<rpstest::World>(std::move(options));
    world->engine().Start();
    world->Until("Menu");
    world->Press("OnePlayer");
    for (std::size_t round = 0; round < computerHands.size(); ++round) {
        world->Until("PlayerOneTurn");
        world->Press("Rock");
        world->Until("ResultScene");
        if (round + 1 < computerHands.size()) {
            world->Seconds(9);
            world->Press("Reset");
        }
    }
    return world;
}

std::size_t Confetti(const platform::Engine& engine) {
    return app::ComputeStageEffects(engine).sparks.size();
}

// A won match: the final score comes before the buttons, the confetti falls over the winner in
// game time (a pause holds it) and is gone after its few seconds.
TEST(MatchCelebration, AWonMatchShowsTheFinalScoreAndConfettiBeforeTheButtons) {
    auto world = LastResult({1, 1});
    const auto& party = world->Get<rps::MatchCelebration>("TurnHandler");
    while (world->engine().Find("FinalScore") == nullptr && world->engine().time() < 60) {
        world->Frames(1);
    }
    EXPECT_EQ(world->TextOf("FinalScore"), "FINAL SCORE  2 \u2013 0");
    EXPECT_FALSE(world->Active("Reset")) << "the buttons come after";
    EXPECT_EQ(party.winner(), rules::MatchOutcome::PlayerOne);
    world->Seconds(0.5);
    EXPECT_GT(Confetti(world->engine()), 0u);
    world->Press("Pause");
    const float held = party.elapsed();
    world->Seconds(1);
    EXPECT_EQ(party.elapsed(), held);
    world->Press("Resume");
    world->Seconds(rps::MatchCelebration::kSeconds);
    EXPECT_TRUE(world->Active("Reset"));
    const std::size_t after = Confetti(world->engine());
    world->Seconds(1);
    EXPECT_LE(Confetti(world->engine()), after) << "nothing more falls";
    EXPECT_TRUE(world->Active("FinalScore"));
}

// A drawn match shows its final score without a winner to celebrate; a round that decides
// nothing shows neither.
TEST(MatchCelebration, ADrawnMatchHasTheScoreAndNoWinnerAndAnOpenMatchNeither) {
    auto drawn = LastResult({1, 2, 3});
    drawn->Seconds(12);
    EXPECT_EQ(drawn->TextOf("FinalScore"), "FINAL SCORE  1 \u2013 1");
    EXPECT_EQ(drawn->Get<rps::MatchCelebration>("TurnHandler").winner(), rules::MatchOutcome::None);

    auto open = LastResult({1});
    open->Seconds(12);
    EXPECT_EQ(open->engine().Find("FinalScore"), nullptr);
}

} // namespace
