#pragma once

#include <SDL2/SDL.h>
#include <span>
#include <vector>

namespace app {

// A draw of a frame as far as what it covers: its box on the canvas, and whether it hides
// everything under that box.
struct DrawCover {
    SDL_FRect box{};
    bool opaque = false;
};

// Which of the frame's draws (in the order drawn) cannot show: every pixel they would touch is
// painted over by a later opaque draw. Boxes are clipped to the canvas (0, 0, canvasW, canvasH)
// and measured in pixels at scaleX, scaleY; a pixel is touched when its centre lies in the box,
// with a small margin either way so that a draw is only dropped when no rounding can bring it
// out from under its cover.
std::vector<bool> HiddenDraws(std::span<const DrawCover> draws, float canvasW, float canvasH,
                              float scaleX, float scaleY);

} // namespace app
