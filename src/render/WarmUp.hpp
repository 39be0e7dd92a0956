#pragma once

#include "render/TextureCache.hpp"

#include <SDL2/SDL.h>
#include <string>

namespace app {

// Mesa's software renderer builds a drawing routine the first time it meets each way of drawing
// (a fill or a texture, whose sides are or are not powers of two; a draw that starts its batch or
// follows another in it) and keeps it for the process: 10-50 ms each, which landed in the first
// frames of the menu and of the result screen (its full-canvas flash, the track, a hand), and,
// drawn in the splash's frames, pushed each of them over its time. The first screen waits for a
// press, so its frames that show nothing new, which are not drawn, each draw one of those ways
// once, a pixel in the corner of the canvas that the next drawn frame's clear wipes, and later
// screens find them all built.
class WarmUp {
public:
    // drawingScene: the screen being drawn, as the renderer keeps it.
    WarmUp(SDL_Renderer* sdl, const TextureCache& frames, const std::string& drawingScene)
        : sdl_(sdl), frames_(frames), drawingScene_(drawingScene) {}

    // The screen it is done on; none when empty.
    void SetScene(std::string scene) { scene_ = std::move(scene); }
    // True while that screen has been drawn and some way of drawing has not yet been drawn once.
    bool Going() const;
    // Draws the next way once, out of sight, and runs it now.
    void Step();
    // Before the first frame, draws the way it draws its pictures and texts (textures whose sides
    // are not powers of two, blended) and has it run, so that Mesa builds that routine then,
    // while the first screen's art is made or read on a thread of its own, rather than in the
    // first frame's present. The first frame's clear wipes what it drew.
    static void BeforeFirstFrame(SDL_Renderer* sdl);

private:
    static void Draw(SDL_Renderer* sdl, int way);
    // An opaque picture and a fill copied without blending, as the screen draws what nothing
    // shows through: routines of their own.
    static void DrawUnblended(SDL_Renderer* sdl);

    SDL_Renderer* sdl_;
    const TextureCache& frames_;
    const std::string& drawingScene_;
    std::string scene_;
    // How many of the ways were drawn once.
    int done_ = 0;
};

} // namespace app
