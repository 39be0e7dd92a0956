#include "content/Scenes.hpp"
#include "platform/Preferences.hpp"
#include "runner/StateDump.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

// The runner's `dump` with a preferences store of range(0) keys, on the menu: the time should
// grow with the number of keys, not with its square.
void BM_DumpWithManyPreferences(benchmark::State& state) {
    platform::EngineServices services;
    services.log = std::make_unique<platform::Log>();
    services.files = std::make_unique<platform::Files>("/nonexistent");
    // An empty path keeps the store in memory.
    services.preferences =
        std::make_unique<platform::Preferences>(*services.files, *services.log, "");
    for (int i = 0; i < state.range(0); ++i) {
        services.preferences->SetFloat("key" + std::to_string(i), static_cast<float>(i));
    }
    platform::Engine engine(content::Scenes(), std::move(services));
    engine.Start();
    for ([[maybe_unused]] auto _ : state) {
        auto dump = app::DumpState(engine);
        benchmark::DoNotOptimize(dump);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DumpWithManyPreferences)
    ->RangeMultiplier(10)
    ->Range(50, 50'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
