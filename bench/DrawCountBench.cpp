#include "OffscreenWindow.hpp"
#include "content/Scenes.hpp"
#include "input/Pressable.hpp"
#include "platform/Audio.hpp"
#include "program/GameHooks.hpp"
#include "program/Wiring.hpp"
#include "render/Assets.hpp"
#include "render/Renderer.hpp"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>

namespace {

enum Screen { kSplashAtRest, kMenu, kResultInFlight, kResultAtRest };

// Runs frames of the game until the screen asked for shows, pressing what a player would.
void Reach(platform::Engine& engine, Screen screen) {
    const auto frames = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            engine.Frame(1.0f / 60);
        }
    };
    const auto press = [&](const char* name) {
        if (platform::Button* button = app::PressableButton(engine, name)) {
            engine.Click(*button);
        }
        frames(0.6f);
    };
    // The menu comes up under the untouched splash after 3.3 s.
    frames(4.5f);
    if (screen == kSplashAtRest) {
        return;
    }
    press("Splash");
    frames(1.5f);
    if (screen == kMenu) {
        return;
    }
    press("OnePlayer");
    press("Rock");
    for (int i = 0; i < 600 && engine.activeScene() != "ResultScene"; ++i) {
        engine.Frame(1.0f / 60);
    }
    // In flight, then at rest: the announcement and its buttons over the roof.
    frames(screen == kResultInFlight ? 1.5f : 11.0f);
}

// One frame of a screen drawn and finished by the GPU (llvmpipe draws when the pixels are read),
// with what is painted over left out (arg 1) or not (arg 0). Counters, which the machine's load
// does not change: the draws painted and those sent (of them cut down to the part that shows and
// drawn without blending), and the window pixels each touches, summed, in screens.
void BM_ScreenDraws(benchmark::State& state) {
    OffscreenWindow window(state);
    SDL_Renderer* sdl = window.renderer();
    if (sdl == nullptr) {
        return;
    }
    const auto dataDir = std::filesystem::temp_directory_path() / "rps-draw-count-bench";
    std::filesystem::remove_all(dataDir);
    {
        app::CommandLine options;
        options.dataDir = (dataDir / "data").string();
        options.seed = 1;
        options.adGameId = app::kNoAds;
        platform::Engine engine(
            content::Scenes(),
            app::MakeServices(options, std::make_unique<platform::HeadlessAudio>()));
        engine.Start();
        platform::Log log;
        app::Renderer renderer(sdl, log, app::AssetsDir(), "", dataDir / "cache");
        renderer.SetHooks(app::GameRendererHooks());
        renderer.SetLeavingOutCovered(state.range(1) != 0);
        Reach(engine, static_cast<Screen>(state.range(0)));
        Uint32 pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        renderer.Draw(engine, {});
        for (auto _ : state) {
            renderer.Draw(engine, {});
            SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        }
        const auto& counts = renderer.lastScreenFrame();
        state.counters["draws"] = counts.draws;
        state.counters["sent"] = counts.issued;
        state.counters["cut"] = counts.cut;
        state.counters["unblended"] = counts.unblended;
        state.counters["screens_painted"] = static_cast<double>(counts.pixels) / (1280.0 * 720);
        state.counters["screens_sent"] = static_cast<double>(counts.issuedPixels) / (1280.0 * 720);
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_ScreenDraws)
    ->ArgNames({"screen", "leaving_out"})
    ->ArgsProduct({{kSplashAtRest, kMenu, kResultInFlight, kResultAtRest}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
