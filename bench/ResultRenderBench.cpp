#include "OffscreenWindow.hpp"
#include "app/Assets.hpp"
#include "app/Game.hpp"
#include "app/Renderer.hpp"
#include "content/Scenes.hpp"
#include "match/GameManager.hpp"
#include "match/SceneNames.hpp"

#include <SDL2/SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// Whole frames of the result screen as a player sees them, engine and drawing together, from the
// fighters' entrance to the announcement: the median, the 99th percentile and the worst of the
// frame times, and the worst frame that enters the screen (the leaving screen's saves land in it).
// Each entry follows the turn screens as a match against the computer has them, drawn as the
// window draws them: a second of the player's turn, then two of the computer's, whose idle time
// makes the result screen's art ready (worst_turn_ms: their worst frame).
// Argument 0: the first launch, nothing rasterised yet; 1: a later launch, whose rasters (and
// what art each screen drew) an earlier run left in the disk cache.
void BM_ResultScreenFrameTimes(benchmark::State& state) {
    const bool cacheWarm = state.range(0) == 1;
    OffscreenWindow window(state);
    SDL_Renderer* sdl = window.renderer();
    if (sdl == nullptr) {
        return;
    }
    const auto dataDir = std::filesystem::temp_directory_path() / "rps-result-render-bench";
    const auto cacheDir = dataDir / "cache";
    std::vector<double> frameMs;
    double worstEntryMs = 0;
    double worstLaterEntryMs = 0;
    double worstTurnMs = 0;
    double worstFirstScreenMs = 0;
    {
        app::CommandLine options;
        options.dataDir = dataDir.string();
        options.seed = 1;
        platform::Engine engine(content::Scenes(),
                                app::MakeServices(options, nullptr, {}, app::Saves::Background));
        engine.Start();
        // The menu sets up what the turn screens use.
        engine.LoadScene(rps::scene::kMenu);
        engine.Frame(1.0f / 60);
        platform::Log log;
        const auto turnScreen = [&engine, sdl](app::Renderer& renderer, double& worstMs) {
            rps::GameManager::instance->NumberOfPlayers(false);
            for (int i = 0; i < 60 * 3; ++i) {
                // The player's choice; the computer's turn would end on its own at 2.5 s.
                if (i == 60) {
                    rps::GameManager& match = *rps::GameManager::instance;
                    match.player1Choose = 2;
                    match.player1Turn = false;
                    match.player2Turn = true;
                    engine.LoadScene(rps::scene::kPlayerTwoTurn);
                }
                const auto start = std::chrono::steady_clock::now();
                const auto spentMs = [&start] {
                    return std::chrono::duration<double, std::milli>(
                               std::chrono::steady_clock::now() - start)
                        .count();
                };
                engine.Frame(1.0f / 60);
                renderer.Draw(engine, {});
                SDL_RenderPresent(sdl);
                while (spentMs() < 8 && renderer.PrepareNext((13.5 - spentMs()) / 1000)) {
                }
                worstMs = std::max(worstMs, spentMs());
                // Paced as the window's frames are, so the pictures made on the side have the
                // turn's real time.
                std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
            }
        };
        const auto resultScreen = [&engine] {
            rps::GameManager& match = *rps::GameManager::instance;
            match.player1Choose = 2;
            match.botChoose = 1;
            match.player1Turn = match.player2Turn = false;
            engine.LoadScene("ResultScene");
        };
        if (cacheWarm) {
            app::Renderer earlier(sdl, log, app::AssetsDir(), "", cacheDir);
            double unused = 0;
            turnScreen(earlier, unused);
            resultScreen();
            for (int i = 0; i < 60 * 10; ++i) {
                engine.Frame(1.0f / 60);
                earlier.Draw(engine, {});
                SDL_RenderPresent(sdl);
            }
        }
        app::Renderer renderer(sdl, log, app::AssetsDir(), "", cacheDir);
        int frame = 0;
        for (auto _ : state) {
            const bool entering = frame % (60 * 10) == 0;
            if (entering) {
                // Every ten seconds a fresh result screen, so the busy part repeats.
                state.PauseTiming();
                turnScreen(renderer, worstTurnMs);
                state.ResumeTiming();
                resultScreen();
            }
            ++frame;
            const auto start = std::chrono::steady_clock::now();
            engine.Frame(1.0f / 60);
            renderer.Draw(engine, {});
            // Presented, as the window does: an unpresented frame's drawing only piles up.
            SDL_RenderPresent(sdl);
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            if (frame <= 60 * 10) {
                worstFirstScreenMs = std::max(worstFirstScreenMs, frameMs.back());
            }
            if (entering) {
                worstEntryMs = std::max(worstEntryMs, frameMs.back());
                if (frame > 1) {
                    worstLaterEntryMs = std::max(worstLaterEntryMs, frameMs.back());
                }
            }
        }
    }
    std::sort(frameMs.begin(), frameMs.end());
    if (!frameMs.empty()) {
        state.counters["median_ms"] = frameMs[frameMs.size() / 2];
        state.counters["p99_ms"] = frameMs[frameMs.size() * 99 / 100];
        state.counters["worst_ms"] = frameMs.back();
        state.counters["worst_entry_ms"] = worstEntryMs;
        // Entries after the launch's first: the art is ready, the saves of the screen left land.
        state.counters["worst_later_entry_ms"] = worstLaterEntryMs;
        state.counters["worst_turn_ms"] = worstTurnMs;
        // Every frame of the launch's first result screen, its entry among them.
        state.counters["worst_first_screen_ms"] = worstFirstScreenMs;
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_ResultScreenFrameTimes)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1800);

} // namespace
