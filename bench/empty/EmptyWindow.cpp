// The floor the game's start-up and idle figures are measured against: a program that starts
// what the game starts (video and events, game controllers, SDL_ttf with one font, SDL_mixer on
// the default device, an accelerated vsync renderer on a 1280 x 720 window) and draws nothing of
// its own.
//   rps_empty_window                 presents one cleared frame and exits (bench/startup)
//   rps_empty_window --idle SECONDS  shows the window and presents cleared frames for SECONDS
//                                    (bench/idle: the cost of a bare vsync loop; bench/frames:
//                                    its present intervals; --idle 0: one shown frame, for
//                                    bench/startup)
#include "platform/StartupTimes.hpp"
#include "window/FirstFrame.hpp"
#include "window/PresentTimes.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    platform::startup::Step("program loaded");
    double idleSeconds = -1;
    if (argc == 3 && std::strcmp(argv[1], "--idle") == 0) {
        idleSeconds = std::atof(argv[2]);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: rps_empty_window [--idle SECONDS]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "no display (%s)\n", SDL_GetError());
        return 1;
    }
    platform::startup::Step("SDL_Init video, events");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    platform::startup::Step("SDL_Init game controller");
    // Like the game, the sound device is optional.
    const bool audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                       Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0;
    platform::startup::Step("audio device");
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "no text engine (%s)\n", TTF_GetError());
        return 1;
    }
    TTF_Font* font = TTF_OpenFont(RPS_EMPTY_FONT, 36);
    platform::startup::Step("text engine, font");
    // Shown only for the idle loop; a start-up run is hidden, as the game's screenshot run is.
    const Uint32 shown = idleSeconds >= 0 ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    SDL_Window* window =
        SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | shown);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1,
                                                                    SDL_RENDERER_ACCELERATED |
                                                                        SDL_RENDERER_PRESENTVSYNC |
                                                                        SDL_RENDERER_TARGETTEXTURE)
                                               : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "no renderer (%s)\n", SDL_GetError());
        return 1;
    }
    platform::startup::Step("window, renderer");
    SDL_RenderSetLogicalSize(renderer, 1280, 720);
    const Uint64 end = SDL_GetPerformanceCounter() +
                       static_cast<Uint64>(std::max(idleSeconds, 0.0) *
                                           static_cast<double>(SDL_GetPerformanceFrequency()));
    long long frame = 0;
    do {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) {
                idleSeconds = -1;
            }
        }
        SDL_SetRenderDrawColor(renderer, 18, 20, 28, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        platform::startup::Step("present");
        platform::startup::Report();
        app::ReportFirstFrame();
        app::ReportPresent(frame++);
    } while (idleSeconds >= 0 && SDL_GetPerformanceCounter() < end);

    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    if (font != nullptr) {
        TTF_CloseFont(font);
    }
    TTF_Quit();
    if (audio) {
        Mix_CloseAudio();
    }
    SDL_Quit();
    return 0;
}
