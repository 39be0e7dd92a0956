#pragma once

#include <SDL2/SDL.h>
#include <string>

namespace app {

// Writes an RGBA32 or BGRA32 surface as a PNG file, compressed for speed rather than size (a
// screenshot is written in a few milliseconds instead of some sixty); false with SDL's error set
// when it cannot.
bool SavePngFast(const SDL_Surface& surface, const std::string& file);

} // namespace app
