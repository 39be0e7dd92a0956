#include "OffscreenWindow.hpp"
#include "app/Assets.hpp"
#include "app/Game.hpp"
#include "app/Renderer.hpp"
#include "content/Scenes.hpp"
#include "match/GameManager.hpp"

#include <SDL2/SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Whole frames of the result screen as a player sees them, engine and drawing together, from the
// fighters' entrance to the announcement: the median and the 99th percentile of the frame time.
void BM_ResultScreenFrameTimes(benchmark::State& state) {
    OffscreenWindow window(state);
    SDL_Renderer* sdl = window.renderer();
    if (sdl == nullptr) {
        return;
    }
    const auto dataDir = std::filesystem::temp_directory_path() / "rps-result-render-bench";
    std::vector<double> frameMs;
    {
        app::CommandLine options;
        options.dataDir = dataDir.string();
        options.seed = 1;
        platform::Engine engine(content::Scenes(), app::MakeServices(options, nullptr));
        engine.Start();
        platform::Log log;
        app::Renderer renderer(sdl, log, app::AssetsDir(), "");
        int frame = 0;
        for (auto _ : state) {
            if (frame % (60 * 10) == 0) {
                // Every ten seconds a fresh result screen, so the busy part repeats.
                rps::GameManager& match = *rps::GameManager::instance;
                match.player1Choose = 2;
                match.botChoose = 1;
                match.player1Turn = match.player2Turn = false;
                engine.LoadScene("ResultScene");
            }
            ++frame;
            const auto start = std::chrono::steady_clock::now();
            engine.Frame(1.0f / 60);
            renderer.Draw(engine, {});
            SDL_RenderFlush(sdl);
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    std::sort(frameMs.begin(), frameMs.end());
    if (!frameMs.empty()) {
        state.counters["median_ms"] = frameMs[frameMs.size() / 2];
        state.counters["p99_ms"] = frameMs[frameMs.size() * 99 / 100];
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_ResultScreenFrameTimes)->Unit(benchmark::kMillisecond)->Iterations(1800);

} // namespace
