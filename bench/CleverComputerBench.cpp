#include "SimulatedPlayers.hpp"
#include "computer/Learner.hpp"
#include "platform/Random.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>

namespace {

constexpr int kRounds = 3000;
constexpr int kSeeds = 20;
constexpr std::uint64_t kSeed = 20261223;
// Student's t for 19 degrees of freedom: the half-width of a 95 % interval of a mean of 20.
constexpr double kT19 = 2.093;

struct Summary {
    double mean = 0;
    double half = 0; // of the 95 % interval
};

template <class F> Summary Over20Seeds(F&& measure) {
    std::vector<double> values;
    for (int s = 0; s < kSeeds; ++s) {
        values.push_back(measure(kSeed + static_cast<std::uint64_t>(s) * 7919));
    }
    Summary out;
    for (const double v : values) {
        out.mean += v / kSeeds;
    }
    double variance = 0;
    for (const double v : values) {
        variance += (v - out.mean) * (v - out.mean) / (kSeeds - 1);
    }
    out.half = kT19 * std::sqrt(variance / kSeeds);
    return out;
}

std::string Name(std::string name) {
    for (char& c : name) {
        c = c == ' ' ? '_' : c;
    }
    return name;
}

// The clever computer, starting with no history, against one simulated player: 3,000 rounds
// for each of 20 seeds. The figures are means with the half-width of their 95 % interval: its
// share of the decided rounds (share_pct), its wins less its losses a round (edge), and the
// share of its choices that were uniform draws (fair_pct). best_edge, where known, is what the
// best possible play would earn.
void BM_CleverComputerAgainst(benchmark::State& state, const rpstest::SimulatedPlayer& player,
                              double bestEdge) {
    Summary share, edge, fair;
    for (auto _ : state) {
        std::vector<rpstest::Tally> tallies;
        const auto play = [&](std::uint64_t seed) {
            tallies.push_back(rpstest::PlayAgainst(player, kRounds, seed));
            return tallies.back().Share();
        };
        share = Over20Seeds(play);
        std::size_t at = 0;
        edge = Over20Seeds([&](std::uint64_t) { return tallies[at++].Edge(); });
        at = 0;
        fair = Over20Seeds([&](std::uint64_t) { return 100.0 * tallies[at++].uniform / kRounds; });
        benchmark::DoNotOptimize(tallies);
    }
    state.counters["share_pct"] = share.mean;
    state.counters["share_ci"] = share.half;
    state.counters["edge"] = edge.mean;
    state.counters["edge_ci"] = edge.half;
    state.counters["fair_pct"] = fair.mean;
    if (bestEdge > 0) {
        state.counters["best_edge"] = bestEdge;
    }
}

// How many rounds a constant hand or a cycle of hands lasts before the computer wins every
// round after: the mean and the worst over 20 seeds (lock_on, lock_on_max), and the worst
// counted after the player's first whole cycle (after_cycle_max).
void BM_CleverLockOn(benchmark::State& state, const std::vector<int>& cycle) {
    Summary lockOn;
    double worst = 0;
    const rpstest::SimulatedPlayer player{"cycle", rpstest::habits::Cycle(cycle)};
    for (auto _ : state) {
        worst = 0;
        lockOn = Over20Seeds([&](std::uint64_t seed) {
            const double rounds = rpstest::PlayAgainst(player, 300, seed).lockOn;
            worst = std::max(worst, rounds);
            return rounds;
        });
    }
    state.counters["lock_on"] = lockOn.mean;
    state.counters["lock_on_ci"] = lockOn.half;
    state.counters["lock_on_max"] = worst;
    state.counters["after_cycle_max"] = std::max(0.0, worst - static_cast<double>(cycle.size()));
}

// 300,000 rounds against a uniform player: the computer's own hands must stay uniform (the
// chi-square of their counts with two degrees of freedom, and its p-value), and so must the
// outcomes, a third each; fair_pct is the share of uniform draws, repeat_pct how often it kept
// its last hand.
void BM_CleverAgainstUniform(benchmark::State& state) {
    constexpr int kLong = 300000;
    rpstest::Tally t;
    for (auto _ : state) {
        t = rpstest::PlayAgainst(rpstest::UniformPlayer(), kLong, kSeed);
    }
    double chi = 0;
    for (const int count : t.hands) {
        const double expected = kLong / 3.0;
        chi += (count - expected) * (count - expected) / expected;
    }
    state.counters["hands_chi2"] = chi;
    state.counters["hands_p"] = std::exp(-chi / 2); // two degrees of freedom
    state.counters["won_pct"] = 100.0 * t.won / kLong;
    state.counters["lost_pct"] = 100.0 * t.lost / kLong;
    state.counters["drawn_pct"] = 100.0 * t.drawn / kLong;
    state.counters["fair_pct"] = 100.0 * t.uniform / kLong;
    state.counters["repeat_pct"] = 100.0 * t.repeats / (kLong - 1);
}
BENCHMARK(BM_CleverAgainstUniform)->Unit(benchmark::kMillisecond)->Iterations(1);

const bool kRegistered = [] {
    struct Entry {
        rpstest::SimulatedPlayer player;
        double bestEdge;
    };
    static const auto players = [] {
        std::vector<Entry> all;
        for (auto& p : rpstest::SimulatedPlayers()) {
            all.push_back({p, 0});
        }
        for (auto& m : rpstest::MildPlayers()) {
            all.push_back({m.player, m.bestEdge});
        }
        for (auto& p : rpstest::CounterPlayers()) {
            all.push_back({p, 0});
        }
        all.push_back({rpstest::Exploiter(), 0});
        return all;
    }();
    for (const auto& [player, best] : players) {
        benchmark::RegisterBenchmark(("CleverComputerAgainst/" + Name(player.name)).c_str(),
                                     BM_CleverComputerAgainst, player, best)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    static const auto cycles = rpstest::Cycles();
    for (const auto& cycle : cycles) {
        benchmark::RegisterBenchmark(("CleverLockOn/" + std::to_string(cycle.size())).c_str(),
                                     BM_CleverLockOn, cycle)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    return true;
}();

// A round's choice and what it learns from the round, with a full history of a uniform player
// behind it, both judgements learning: uniform play gives the history matches nothing to stop
// early at.
void BM_CleverChoiceWithFullHistory(benchmark::State& state) {
    rps::Learner computer;
    platform::Random random(kSeed);
    std::mt19937_64 player(kSeed + 1);
    std::uniform_int_distribution<int> hand(1, 3);
    for (std::size_t i = 0; i < rps::SoloHistory::kKept + rps::Learner::kStep - 1; ++i) {
        computer.Observe(hand(player), hand(player));
    }
    for (auto _ : state) {
        const int mine = rps::ChooseFrom(computer.Candidates(), random);
        computer.Observe(hand(player), mine);
        benchmark::DoNotOptimize(mine);
    }
}
BENCHMARK(BM_CleverChoiceWithFullHistory)->Unit(benchmark::kMicrosecond);

// Rebuilding what the computer knows from a saved history, as the game does at start-up, at
// its longest: a window of 2,000 rounds less one, and the younger judgement's 1,000 less one.
void BM_CleverReplayOfFullHistory(benchmark::State& state) {
    std::mt19937_64 player(kSeed);
    std::uniform_int_distribution<int> hand(1, 3);
    rps::SoloHistory history;
    for (std::size_t i = 0; i < rps::SoloHistory::kKept + rps::Learner::kStep - 1; ++i) {
        const int p = hand(player), c = hand(player);
        history.Add({p, c, rps::OutcomeOf(p, c)}, false);
    }
    for (auto _ : state) {
        const rps::Learner computer = rps::Learner::Of(history);
        benchmark::DoNotOptimize(computer.Candidates());
    }
}
BENCHMARK(BM_CleverReplayOfFullHistory)->Unit(benchmark::kMillisecond);

} // namespace
