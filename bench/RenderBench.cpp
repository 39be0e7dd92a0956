#include "BusyScene.hpp"
#include "OffscreenWindow.hpp"
#include "program/GameHooks.hpp"
#include "render/Assets.hpp"
#include "render/Renderer.hpp"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// One frame of a busy scene on the offscreen driver, with caches warm as in play.
void BM_RenderFrame(benchmark::State& state) {
    OffscreenWindow window(state);
    SDL_Renderer* sdl = window.renderer();
    if (sdl == nullptr) {
        return;
    }
    {
        platform::Log log;
        platform::Engine engine(BusyScene());
        engine.Start();
        app::Renderer renderer(sdl, log, app::AssetsDir(), "");
        renderer.SetHooks(app::GameRendererHooks());
        for (auto _ : state) {
            engine.Frame(1.0f / 60);
            renderer.Draw(engine, {});
            // Presented, as the window does: an unpresented frame's drawing only piles up.
            SDL_RenderPresent(sdl);
        }
    }
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);

} // namespace
