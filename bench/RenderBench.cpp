#include "BusyScene.hpp"
#include "app/Assets.hpp"
#include "app/Renderer.hpp"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// One frame of a busy scene on the offscreen driver, with caches warm as in play.
void BM_RenderFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
    SDL_Renderer* sdl = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (sdl == nullptr) {
        state.SkipWithError(SDL_GetError());
        SDL_Quit();
        return;
    }
    SDL_RenderSetLogicalSize(sdl, 1280, 720);
    {
        platform::Log log;
        platform::Engine engine(BusyScene());
        engine.Start();
        app::Renderer renderer(sdl, log, app::AssetsDir(), "");
        for (auto _ : state) {
            engine.Frame(1.0f / 60);
            renderer.Draw(engine, {});
            SDL_RenderFlush(sdl);
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);

} // namespace
