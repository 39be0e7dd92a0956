#include "SimulatedPlayers.hpp"
#include "computer/Ensemble.hpp"
#include "platform/Random.hpp"

#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int kRounds = 1000;
constexpr std::uint64_t kSeed = 20261223;

// The clever computer, starting with no history, against one simulated player for 1,000
// rounds: the computer's share of the decided rounds is the figure to read (share_pct), with
// its wins, losses and draws, and how many of its choices were uniform draws.
void BM_CleverComputerAgainst(benchmark::State& state, const rpstest::SimulatedPlayer& player) {
    rpstest::Tally tally;
    for (auto _ : state) {
        tally = rpstest::PlayAgainst(player, kRounds, kSeed);
        benchmark::DoNotOptimize(tally);
    }
    state.counters["share_pct"] = tally.Share();
    state.counters["won"] = tally.won;
    state.counters["lost"] = tally.lost;
    state.counters["drawn"] = tally.drawn;
    state.counters["uniform"] = tally.uniform;
}

const bool kRegistered = [] {
    // The listed players, then one who knows the computer's mind and leads it on.
    static const auto players = [] {
        auto all = rpstest::SimulatedPlayers();
        all.push_back(rpstest::Exploiter());
        return all;
    }();
    for (const auto& player : players) {
        std::string name = "CleverComputerAgainst/" + player.name;
        for (char& c : name) {
            c = c == ' ' ? '_' : c;
        }
        benchmark::RegisterBenchmark(name.c_str(), BM_CleverComputerAgainst, player)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    return true;
}();

// A round's choice and what it learns from the round, with a full history of 1,000 rounds of a
// uniform player behind it: uniform play gives the history matches nothing to stop early at.
void BM_CleverChoiceWithFullHistory(benchmark::State& state) {
    rps::Ensemble computer;
    platform::Random random(kSeed);
    std::mt19937_64 player(kSeed + 1);
    std::uniform_int_distribution<int> hand(1, 3);
    for (std::size_t i = 0; i < rps::Ensemble::kKept; ++i) {
        computer.Observe(hand(player), hand(player));
    }
    for (auto _ : state) {
        const int mine = rps::ChooseFrom(computer.Candidates(), random);
        computer.Observe(hand(player), mine);
        benchmark::DoNotOptimize(mine);
    }
}
BENCHMARK(BM_CleverChoiceWithFullHistory)->Unit(benchmark::kMicrosecond);

// Rebuilding what the computer knows from a full saved history, as the game does at start-up.
void BM_CleverReplayOfFullHistory(benchmark::State& state) {
    std::mt19937_64 player(kSeed);
    std::uniform_int_distribution<int> hand(1, 3);
    std::vector<std::pair<int, int>> rounds(rps::Ensemble::kKept);
    for (auto& [p, c] : rounds) {
        p = hand(player), c = hand(player);
    }
    for (auto _ : state) {
        rps::Ensemble computer;
        for (const auto& [p, c] : rounds) {
            computer.Observe(p, c);
        }
        benchmark::DoNotOptimize(computer.Candidates());
    }
}
BENCHMARK(BM_CleverReplayOfFullHistory)->Unit(benchmark::kMillisecond);

} // namespace
