#include "computer/Learner.hpp"

#include "../support/SimulatedPlayers.hpp"
#include "computer/SoloHistory.hpp"

#include <gtest/gtest.h>

namespace {

using rps::Learner;
using rps::SoloHistory;

// A relaunch reads the file and relearns its window: from then on it suggests exactly what the
// computer that played on would, at every length of history, on both sides of the window's
// moves.
TEST(Learner, ARelaunchedComputerIsTheOneThatPlayedOnAtAnyLength) {
    for (const std::size_t rounds : {999u, 2000u, 2999u, 3000u, 4321u}) {
        SCOPED_TRACE(rounds);
        auto [history, live] = rpstest::PlayedHistory(rpstest::SwitchingPlayer(), rounds, rounds);
        const SoloHistory saved =
            rps::ReadSoloHistory(rps::WriteSoloHistory(history), "SoloHistory.dat");
        Learner relaunched = Learner::Of(saved);
        EXPECT_EQ(relaunched.played(), rounds);
        std::mt19937_64 random(7);
        int suggested = 0;
        for (int i = 0; i < 1200; ++i) {
            ASSERT_EQ(relaunched.Candidates(), live.Candidates()) << "round " << rounds + i;
            ASSERT_EQ(relaunched.trustWins(), live.trustWins());
            suggested += live.Candidates() != rps::Ensemble::kAllHands ? 1 : 0;
            const int player = 1 + static_cast<int>(random() % 3);
            const int computer = 1 + static_cast<int>(random() % 3);
            live.Observe(player, computer);
            relaunched.Observe(player, computer);
        }
        EXPECT_GT(suggested, 0) << "nothing learnt to compare";
    }
}

// The window lies within what the file keeps, starts where both judgements started afresh,
// and moves on by half of it.
TEST(Learner, LearnsFromAWindowTheHistoryHoldsWhole) {
    constexpr std::uint64_t step = Learner::kStep;
    const struct {
        std::uint64_t played, start;
    } cases[] = {{0, 0},
                 {step, 0},
                 {2 * step - 1, 0},
                 {2 * step, step},
                 {3 * step - 1, step},
                 {3 * step, 2 * step}};
    for (const auto& c : cases) {
        EXPECT_EQ(Learner::WindowStart(c.played), c.start) << c.played;
        EXPECT_LE(c.played - c.start, SoloHistory::kKept);
    }
}

} // namespace
