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
#include <benchmark/benchmark.h>
#include <memory>

namespace {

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
    app::CommandLine options;
    options.dataDir = dir.path().string();
    options.seed = 1;
    options.adGameId = app::kNoAds;
    platform::Engine engine(content::Scenes(), app::MakeServices(options, nullptr));
    engine.Start();
    for (int frame = 0; frame < 60 * 60 && engine.activeScene() != rps::scene::kResult; ++frame) {
        for (const char* name : {"Splash", "OnePlayer", "Paper"}) {
            if (platform::Button* button = app::PressableButton(engine, name)) {
                engine.Click(*button);
            }
        }
        engine.Frame(1.0f / 60);
    }
    for (int frame = 0; frame < 60; ++frame) {
        engine.Frame(1.0f / 60);
    }
    platform::Object* stands = engine.Find("ArenaStands");
    platform::Object* roof = engine.Find("ArenaRoof");
    if (engine.activeScene() != rps::scene::kResult || stands == nullptr || roof == nullptr) {
        state.SkipWithError("no result screen with its stands and roof");
        return;
    }
    platform::Log log;
    const auto bytesDrawn = [&] {
        app::Renderer renderer(sdl, log, app::AssetsDir(), "");
        renderer.SetHooks(app::GameRendererHooks());
        renderer.Draw(engine, {});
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

} // namespace
