#include "OffscreenWindow.hpp"
#include "content/Scenes.hpp"
#include "input/Pressable.hpp"
#include "match/GameManager.hpp"
#include "match/SceneNames.hpp"
#include "program/GameHooks.hpp"
#include "program/Wiring.hpp"
#include "render/Assets.hpp"
#include "render/Renderer.hpp"

#include <SDL2/SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Whole frames of the result screen as a player sees them, engine and drawing together, from the
// fighters' entrance to the announcement: the median, the 99th percentile and the worst of the
// frame times, and the worst frame that enters the screen (the leaving screen's saves land in it).
// Each launch takes the game's own way there, drawn and paced as the window draws it: the splash
// (pressed after a second), the menu's ONE PLAYER, a second of the player's turn (PAPER), then
// the computer's turn, whose idle time makes the result screen's art ready (worst_turn_ms: the
// worst frame of the turns). Later result screens follow NEXT ROUND, or the menu once a match is
// won.
// Argument 0: the first launch, nothing rasterised yet; 1: a later launch, whose rasters (and
// what art each screen drew) an earlier launch left in the disk cache.
void BM_ResultScreenFrameTimes(benchmark::State& state) {
    const bool cacheWarm = state.range(0) == 1;
    OffscreenWindow window(state);
    SDL_Renderer* sdl = window.renderer();
    if (sdl == nullptr) {
        return;
    }
    const auto dataDir = std::filesystem::temp_directory_path() / "rps-result-render-bench";
    const auto cacheDir = dataDir / "cache";
    std::filesystem::remove_all(dataDir);
    std::vector<double> frameMs;
    double worstEntryMs = 0;
    double worstLaterEntryMs = 0;
    double worstTurnMs = 0;
    double worstFirstScreenMs = 0;
    platform::Log log;
    app::CommandLine options;
    options.dataDir = dataDir.string();
    options.seed = 1;
    options.adGameId = app::kNoAds;
    const auto launch = [&options] {
        auto engine = std::make_unique<platform::Engine>(
            content::Scenes(), app::MakeServices(options, nullptr, {}, app::Saves::Background));
        engine->Start();
        return engine;
    };
    std::size_t peakTextureBytes = 0;
    const auto msSince = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    // Plays frames, pressing as a player would, until the frame that enters the result screen,
    // which it returns the time of (its drawing and present; not the spare time after it).
    const auto toResultScreen = [&](platform::Engine& engine, app::Renderer& renderer) {
        std::string scene = engine.activeScene();
        int framesInScene = 0;
        bool pressed = false;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            if (engine.activeScene() != scene) {
                scene = engine.activeScene();
                framesInScene = 0;
                pressed = false;
            }
            // A second on each screen before its press, so its entrance has settled.
            if (++framesInScene >= 60 && !pressed) {
                const auto* match = engine.Service<rps::GameManager>().get();
                const bool won = match != nullptr && match->hasWon;
                const char* press = scene == content::kFirstScene         ? "Splash"
                                    : scene == rps::scene::kMenu          ? "OnePlayer"
                                    : scene == rps::scene::kResult        ? (won ? "Menu" : "Reset")
                                    : scene == rps::scene::kPlayerOneTurn ? "Paper"
                                                                          : nullptr;
                if (press != nullptr) {
                    if (platform::Button* button = app::PressableButton(engine, press)) {
                        engine.Click(*button);
                        pressed = true;
                    }
                }
            }
            const auto start = std::chrono::steady_clock::now();
            engine.Frame(1.0f / 60);
            renderer.Draw(engine, {});
            SDL_RenderPresent(sdl);
            if (engine.activeScene() == rps::scene::kResult && scene != rps::scene::kResult) {
                return msSince(start);
            }
            while (msSince(start) < 8 && renderer.PrepareNext((13.5 - msSince(start)) / 1000)) {
            }
            if (scene == rps::scene::kPlayerOneTurn || scene == rps::scene::kPlayerTwoTurn) {
                worstTurnMs = std::max(worstTurnMs, msSince(start));
            }
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        }
        state.SkipWithError("the result screen was not reached");
        return 0.0;
    };
    if (cacheWarm) {
        auto engine = launch();
        app::Renderer earlier(sdl, log, app::AssetsDir(), "", cacheDir);
        earlier.SetHooks(app::GameRendererHooks());
        toResultScreen(*engine, earlier);
        for (int i = 0; i < 60 * 10; ++i) {
            engine->Frame(1.0f / 60);
            earlier.Draw(*engine, {});
            SDL_RenderPresent(sdl);
        }
        worstTurnMs = 0;
    }
    {
        auto engine = launch();
        app::Renderer renderer(sdl, log, app::AssetsDir(), "", cacheDir);
        renderer.SetHooks(app::GameRendererHooks());
        int frame = 0;
        for ([[maybe_unused]] auto _ : state) {
            // Every ten seconds a fresh result screen, so the busy part repeats.
            if (frame % (60 * 10) == 0) {
                state.PauseTiming();
                const double entryMs = toResultScreen(*engine, renderer);
                state.ResumeTiming();
                frameMs.push_back(entryMs);
                worstEntryMs = std::max(worstEntryMs, entryMs);
                if (frame > 0) {
                    worstLaterEntryMs = std::max(worstLaterEntryMs, entryMs);
                }
            } else {
                const auto start = std::chrono::steady_clock::now();
                engine->Frame(1.0f / 60);
                renderer.Draw(*engine, {});
                // Presented, as the window does: an unpresented frame's drawing only piles up.
                SDL_RenderPresent(sdl);
                frameMs.push_back(msSince(start));
            }
            peakTextureBytes = std::max(peakTextureBytes, renderer.textureBytes());
            ++frame;
            if (frame <= 60 * 10) {
                worstFirstScreenMs = std::max(worstFirstScreenMs, frameMs.back());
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
        // The most texture memory held while the result screens showed (the crowd among it).
        state.counters["peak_texture_mib"] = static_cast<double>(peakTextureBytes) / (1 << 20);
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_ResultScreenFrameTimes)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1800);

} // namespace
