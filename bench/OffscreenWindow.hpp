#pragma once

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <cstdlib>

// A hidden 1280 x 720 window and renderer on SDL's offscreen driver, for the drawing benchmarks;
// renderer() is nullptr (and the benchmark skipped) when SDL cannot make one.
class OffscreenWindow {
public:
    explicit OffscreenWindow(benchmark::State& state) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError(SDL_GetError());
            return;
        }
        window_ = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
        renderer_ = window_ != nullptr ? SDL_CreateRenderer(window_, -1, 0) : nullptr;
        if (renderer_ == nullptr) {
            state.SkipWithError(SDL_GetError());
            return;
        }
        SDL_RenderSetLogicalSize(renderer_, 1280, 720);
    }
    ~OffscreenWindow() {
        if (renderer_ != nullptr) {
            SDL_DestroyRenderer(renderer_);
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        SDL_Quit();
    }
    OffscreenWindow(const OffscreenWindow&) = delete;
    OffscreenWindow& operator=(const OffscreenWindow&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};
