/*
 * Times turning one fixed player record into bytes and back; the reader's input comes from the
 * writer, so a change of format reaches both figures.
 */
#include "stats/PlayerData.hpp"

#include <benchmark/benchmark.h>

namespace {

rps::PlayerData SampleRecord() {
    // The counts add up to the total, 3 + 7 + 6 = 16, and the rounded percentages to 100: 7 / 16
    // is 43.75, held as 43.8.
    rps::PlayerData data;
    data.soloGameWins = 12;
    data.soloRoundWins = 31;
    data.rockCount = 3;
    data.paperCount = 7;
    data.scissorsCount = 6;
    data.totalCount = 16;
    data.rockPercent = 18.7;
    data.paperPercent = 43.8;
    data.scissorsPercent = 37.5;
    return data;
}

void BM_WritePlayerData(benchmark::State& state) {
    const rps::PlayerData data = SampleRecord();
    for ([[maybe_unused]] auto _ : state) {
        auto bytes = rps::WritePlayerData(data);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_WritePlayerData);

void BM_ReadPlayerData(benchmark::State& state) {
    // Written once before the loop, so only reading is timed.
    const auto bytes = rps::WritePlayerData(SampleRecord());
    const std::string fileName = "/data/SinglePlayerStats.dat";
    for ([[maybe_unused]] auto _ : state) {
        auto data = rps::ReadPlayerData(bytes, fileName);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_ReadPlayerData);

} // namespace
