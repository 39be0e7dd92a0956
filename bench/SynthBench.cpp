#include "cues/Cues.hpp"
#include "sound/Synth.hpp"

#include <benchmark/benchmark.h>

namespace {

// Everything the game synthesises at start-up: the ten cues and the music loop.
void BM_SynthesizeAll(benchmark::State& state) {
    for (auto _ : state) {
        for (const cues::Cue& cue : cues::kCues) {
            benchmark::DoNotOptimize(app::SynthesizeCue(cue.name));
        }
        benchmark::DoNotOptimize(app::SynthesizeMusic());
    }
}
BENCHMARK(BM_SynthesizeAll)->Unit(benchmark::kMillisecond);

} // namespace
