#include "computer/Ensemble.hpp"

#include "../support/SimulatedPlayers.hpp"
#include "platform/Random.hpp"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using rps::Ensemble;

// The benchmark's table on 300 rounds, averaged over a few seeds, with looser bounds: the
// computer has fewer rounds to learn in, and the biased and random players' luck counts more.
TEST(Ensemble, BeatsPlayersWithHabitsAndStaysEvenWithARandomOne) {
    struct Bound {
        double least, most;
    };
    const std::map<std::string, Bound> bounds{
        {"a 50/30/20 bias", {52, 100}},
        {"switches strategy every 100 rounds", {60, 100}},
        {"uniform random", {40, 60}},
    };
    constexpr int kSeeds = 5;
    for (const auto& player : rpstest::SimulatedPlayers()) {
        SCOPED_TRACE(player.name);
        double share = 0;
        int uniform = 0;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            const rpstest::Tally t = rpstest::PlayAgainst(player, 300, seed);
            share += t.Share() / kSeeds;
            uniform += t.uniform;
        }
        const auto bound = bounds.find(player.name);
        const Bound b = bound == bounds.end() ? Bound{85, 100} : bound->second;
        EXPECT_GE(share, b.least);
        EXPECT_LE(share, b.most);
        if (player.name == "uniform random") {
            // Against a player without habits the computer is the fair one nearly always.
            EXPECT_GE(uniform, 0.9 * 300 * kSeeds);
        }
    }
}

// A player who knows how the computer thinks, leads it on and then beats its prediction wins
// a few rounds, and then meets fair play for long: it gains no more than luck would give.
TEST(Ensemble, APlayerWhoLeadsItOnAndBeatsItMeetsFairPlay) {
    const rpstest::Tally t = rpstest::PlayAgainst(rpstest::Exploiter(), 3000, 7);
    EXPECT_GE(t.Share(), 47);
    EXPECT_GE(t.uniform, 0.98 * 3000);
}

// A mild favourite hand shows only over hundreds of rounds: the computer must read it from the
// long record, and earn at least half of the best possible edge against each favourite of 40 %
// or more.
TEST(Ensemble, ReadsAMildFavouriteHand) {
    for (const auto& mild : rpstest::MildPlayers()) {
        SCOPED_TRACE(mild.player.name);
        double edge = 0;
        for (int seed = 1; seed <= 4; ++seed) {
            edge += rpstest::PlayAgainst(mild.player, 3000, seed).Edge() / 4;
        }
        EXPECT_GE(edge, 0.5 * mild.bestEdge - 0.01);
    }
}

// A constant hand is read within three rounds, and every cycle of up to seven hands within six
// rounds after its first turn; from then on the computer plays the one hand that beats the next,
// never a split between two.
TEST(Ensemble, LocksOnToADeterministicHabitAndStaysOnOneHand) {
    for (const auto& cycle : rpstest::Cycles()) {
        SCOPED_TRACE(cycle.size());
        const rpstest::SimulatedPlayer player{"cycle", rpstest::habits::Cycle(cycle)};
        for (const std::uint64_t seed : {11, 12, 13}) {
            const int lockOn = rpstest::PlayAgainst(player, 200, seed).lockOn;
            EXPECT_LE(lockOn, cycle.size() == 1 ? 3 : static_cast<int>(cycle.size()) + 6) << seed;
        }
        Ensemble computer;
        for (std::size_t i = 0; i < 200; ++i) {
            const int next = cycle[i % cycle.size()];
            if (i >= 30) {
                ASSERT_EQ(computer.Candidates(), 1u << (rpstest::habits::BeatOf(next) - 1))
                    << "round " << i + 1;
            }
            computer.Observe(next, 1 + static_cast<int>(i * 7 % 3));
        }
    }
}

TEST(Ensemble, KnowsNothingAtFirstAndPlaysFair) {
    Ensemble computer;
    EXPECT_EQ(computer.Candidates(), Ensemble::kAllHands);
    EXPECT_EQ(computer.rounds(), 0u);
}

TEST(Ensemble, IgnoresHandsOutsideTheGameAndKeepsTheLastThousandRounds) {
    Ensemble computer;
    for (const auto& [player, computerHand] : {std::pair{0, 1}, {4, 2}, {1, -1}, {2, 0}}) {
        computer.Observe(player, computerHand);
    }
    EXPECT_EQ(computer.rounds(), 0u);
    for (std::size_t i = 0; i < Ensemble::kKept + 200; ++i) {
        computer.Observe(1 + static_cast<int>(i % 3), 3);
    }
    EXPECT_EQ(computer.rounds(), Ensemble::kKept);
}

// Records every range asked for and hands out the given draws.
class RecordingRandom : public platform::Random {
public:
    explicit RecordingRandom(std::vector<int> draws) : Random(1), draws_(std::move(draws)) {}
    int Range(int minInclusive, int maxExclusive) override {
        asked.emplace_back(minInclusive, maxExclusive);
        return draws_.at(asked.size() - 1);
    }
    std::vector<std::pair<int, int>> asked;

private:
    std::vector<int> draws_;
};

// All three hands: one draw from 1 to 3, exactly as the fair computer draws. One hand: no draw.
// Two: a draw between them, the lower hand first.
TEST(ChooseFrom, DrawsLikeTheFairComputerOrPicksAmongTheCandidates) {
    const struct {
        unsigned candidates;
        std::vector<int> draws;
        int hand;
        std::vector<std::pair<int, int>> asked;
    } cases[] = {
        {Ensemble::kAllHands, {2}, 2, {{1, 4}}},
        {0b001, {}, 1, {}},
        {0b100, {}, 3, {}},
        {0b101, {0}, 1, {{0, 2}}},
        {0b101, {1}, 3, {{0, 2}}},
        {0b110, {1}, 3, {{0, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.candidates);
        RecordingRandom random(c.draws);
        EXPECT_EQ(rps::ChooseFrom(c.candidates, random), c.hand);
        EXPECT_EQ(random.asked, c.asked);
    }
}

} // namespace
