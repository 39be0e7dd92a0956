#include "OffscreenWindow.hpp"
#include "content/Scenes.hpp"
#include "program/GameHooks.hpp"
#include "program/ScreenTour.hpp"
#include "program/Wiring.hpp"
#include "render/Assets.hpp"
#include "render/Renderer.hpp"

#include <SDL2/SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

namespace {

// The very first launch (no raster on disk, nothing learnt) walking through every screen as the
// window shows it: each frame is the engine's frame, the drawing, the present and the spare
// time's preparation of the next screens' art, paced at 60 frames a second so that work done on
// the side has the real time it would have. For each screen, the worst frame of its first visit
// (<screen>_ms; the entering frame is one of them) and the textures its drawing had to make, as
// none made ready ahead (<screen>_made: a count the machine's load does not change), and the
// launch's worst frame after the first (worst_ms; the first draws the splash, whatever it takes,
// before anything could be ready).
void BM_FirstLaunchScreenFrames(benchmark::State& state) {
    OffscreenWindow window(state);
    SDL_Renderer* sdl = window.renderer();
    if (sdl == nullptr) {
        return;
    }
    const auto dataDir = std::filesystem::temp_directory_path() / "rps-screen-entry-bench";
    std::map<std::string, double> worstOfFirstVisit;
    std::map<std::string, int> madeInFrames;
    double worstMs = 0;
    double firstFrameMs = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        app::CommandLine options;
        options.dataDir = (dataDir / "data").string();
        options.seed = 1;
        options.adGameId = app::kNoAds;
        platform::Engine engine(content::Scenes(),
                                app::MakeServices(options, nullptr, {}, app::Saves::Background));
        engine.Start();
        platform::Log log;
        app::Renderer renderer(sdl, log, app::AssetsDir(), "", dataDir / "cache");
        renderer.SetHooks(app::GameRendererHooks());
        app::ScreenTour tour;
        std::string visiting;
        bool firstVisit = true;
        for (int frame = 0; tour.BeforeFrame(engine); ++frame) {
            const auto start = std::chrono::steady_clock::now();
            const auto spentMs = [&start] {
                return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                 start)
                    .count();
            };
            engine.Frame(1.0f / 60);
            if (engine.activeScene() != visiting) {
                visiting = engine.activeScene();
                firstVisit = !worstOfFirstVisit.contains(visiting);
            }
            const int madeBefore = renderer.madeWhileDrawing();
            renderer.Draw(engine, {});
            SDL_RenderPresent(sdl);
            if (firstVisit && frame > 0) {
                madeInFrames[visiting] += renderer.madeWhileDrawing() - madeBefore;
            }
            // As the window spends a frame's spare time.
            while (spentMs() < 8 && renderer.PrepareNext((13.5 - spentMs()) / 1000)) {
            }
            const double ms = spentMs();
            if (frame == 0) {
                firstFrameMs = ms;
            } else {
                worstMs = std::max(worstMs, ms);
            }
            if (firstVisit) {
                double& worst = worstOfFirstVisit[visiting];
                worst = std::max(worst, ms);
            }
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        }
    }
    for (const auto& [scene, ms] : worstOfFirstVisit) {
        state.counters[scene + "_ms"] = ms;
        state.counters[scene + "_made"] = madeInFrames[scene];
    }
    state.counters["worst_ms"] = worstMs;
    state.counters["first_frame_ms"] = firstFrameMs;
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_FirstLaunchScreenFrames)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
