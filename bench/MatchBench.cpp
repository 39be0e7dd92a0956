#include "match/GameManager.hpp"
#include "platform/Engine.hpp"

#include <benchmark/benchmark.h>

namespace {

// One judged round of the match core: the round judge over a round's slots, the decision, and
// the next round's reset, on a service with no scene around it.
void BM_JudgedRound(benchmark::State& state) {
    platform::SceneTable scenes{
        "Bench", {{"Bench", [](platform::Engine& engine) {
                       engine.CreateObject("GameManager").AddComponent<rps::GameManager>();
                   }}}};
    platform::Engine engine(scenes);
    engine.Start();
    rps::GameManager& match = *engine.Service<rps::GameManager>();
    int hand = 0;
    for (auto _ : state) {
        match.player1Choose = 1 + hand % 3;
        match.botChoose = 1 + (hand / 3) % 3;
        ++hand;
        match.RoundOracle();
        benchmark::DoNotOptimize(match.hasWon);
        match.player1Rounds = match.player2Rounds = match.botRounds = match.totalRounds = 0;
        match.hasWon = false;
    }
}
BENCHMARK(BM_JudgedRound);

} // namespace
