#pragma once

#include <SDL2/SDL.h>
#include <cstring>

namespace rpstest {

// The colour of one pixel of a surface, whatever its pixel format.
inline SDL_Color PixelAt(const SDL_Surface& surface, int x, int y) {
    SDL_Color c{};
    const auto* row = static_cast<const Uint8*>(surface.pixels) + y * surface.pitch;
    Uint32 pixel = 0;
    std::memcpy(&pixel, row + x * surface.format->BytesPerPixel, surface.format->BytesPerPixel);
    SDL_GetRGBA(pixel, surface.format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

} // namespace rpstest
