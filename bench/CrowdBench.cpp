#include "../tests/support/TempDir.hpp"
#include "OffscreenWindow.hpp"
#include "content/Scenes.hpp"
#include "input/Pressable.hpp"
#include "match/SceneNames.hpp"
#include "program/GameHooks.hpp"
#include "program/Wiring.hpp"
#include "render/Assets.hpp"
#include "render/Renderer.hpp"

#include <SDL2/SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A game launched in dir and played (splash, ONE PLAYER, PAPER) to its result screen, and then
// the frames after its entry.
std::unique_ptr<platform::Engine> ToResultScreen(const rpstest::TempDir& dir, int framesAfter) {
    app::CommandLine options;
    options.dataDir = dir.path().string();
    options.seed = 1;
    options.adGameId = app::kNoAds;
    auto engine =
        std::make_unique<platform::Engine>(content::Scenes(), app::MakeServices(options, nullptr));
    engine->Start();
    for (int frame = 0; frame < 60 * 60 && engine->activeScene() != rps::scene::kResult; ++frame) {
        for (const char* name : {"Splash", "OnePlayer", "Paper"}) {
            if (platform::Button* button = app::PressableButton(*engine, name)) {
                engine->Click(*button);
            }
        }
        engine->Frame(1.0f / 60);
    }
    for (int frame = 0; frame < framesAfter; ++frame) {
        engine->Frame(1.0f / 60);
    }
    return engine;
}

// The texture bytes the crowd (the stands behind the ring) and the roof cost, and those of the
// whole result screen: one frame of the result screen drawn by a renderer of its own with nothing
// cached, and again by others with the stands or the roof left out; each is the difference.
// bench/memory reports it beside the process's memory.
void BM_CrowdTextureBytes(benchmark::State& state) {
    OffscreenWindow window(state);
    SDL_Renderer* sdl = window.renderer();
    if (sdl == nullptr) {
        return;
    }
    rpstest::TempDir dir;
    std::unique_ptr<platform::Engine> engine = ToResultScreen(dir, 60);
    platform::Object* stands = engine->Find("ArenaStands");
    platform::Object* roof = engine->Find("ArenaRoof");
    if (engine->activeScene() != rps::scene::kResult || stands == nullptr || roof == nullptr) {
        state.SkipWithError("no result screen with its stands and roof");
        return;
    }
    platform::Log log;
    const auto bytesDrawn = [&] {
        app::Renderer renderer(sdl, log, app::AssetsDir(), "");
        renderer.SetHooks(app::GameRendererHooks());
        renderer.Draw(*engine, {});
        return static_cast<double>(renderer.textureBytes());
    };
    double all = 0;
    double withoutStands = 0;
    double withoutRoof = 0;
    for ([[maybe_unused]] auto _ : state) {
        all = bytesDrawn();
        stands->SetActive(false);
        withoutStands = bytesDrawn();
        stands->SetActive(true);
        roof->SetActive(false);
        withoutRoof = bytesDrawn();
        roof->SetActive(true);
    }
    constexpr double kMiB = 1024.0 * 1024.0;
    state.counters["result_screen_MiB"] = all / kMiB;
    state.counters["stands_MiB"] = (all - withoutStands) / kMiB;
    state.counters["roof_MiB"] = (all - withoutRoof) / kMiB;
}
BENCHMARK(BM_CrowdTextureBytes)->Unit(benchmark::kMillisecond)->Iterations(1);

// The result screen's first ten seconds, the fighters' flights, the clash with the crowd's cheer
// and the crowd at rest, each frame drawn and presented (one an iteration, on the offscreen
// driver: the time is the draws' submission, not llvmpipe's drawing). crowd_draws: the draws the
// crowd took a frame (each piece of it one before it was batched: about 730 on the canvas),
// on average and at most.
void BM_CrowdFrames(benchmark::State& state) {
    OffscreenWindow window(state);
    SDL_Renderer* sdl = window.renderer();
    if (sdl == nullptr) {
        return;
    }
    rpstest::TempDir dir;
    std::unique_ptr<platform::Engine> engine = ToResultScreen(dir, 0);
    if (engine->activeScene() != rps::scene::kResult) {
        state.SkipWithError("no result screen");
        return;
    }
    platform::Log log;
    app::Renderer renderer(sdl, log, app::AssetsDir(), "", dir.path() / "cache");
    renderer.SetHooks(app::GameRendererHooks());
    // Its art made before, as a player's result screen has it made ahead.
    renderer.Draw(*engine, {});
    double draws = 0;
    double mostDraws = 0;
    for ([[maybe_unused]] auto _ : state) {
        engine->Frame(1.0f / 60);
        renderer.Draw(*engine, {});
        SDL_RenderPresent(sdl);
        draws += static_cast<double>(renderer.batchDraws());
        mostDraws = std::max(mostDraws, static_cast<double>(renderer.batchDraws()));
    }
    state.counters["crowd_draws"] = draws / static_cast<double>(state.iterations());
    state.counters["most_crowd_draws"] = mostDraws;
}
BENCHMARK(BM_CrowdFrames)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace
