#pragma once

#include <SDL2/SDL.h>
#include <cstdint>

namespace app {

// How many fully transparent texels a trimmed raster keeps round its ink: the filtering of a
// texel at the ink's edge reads its neighbours, and they must be the ones the whole raster has.
inline constexpr int kInkMargin = 2;

// The box of a raster's texels that are not fully transparent, grown by kInkMargin and kept
// inside the raster; the whole raster when it has no transparent edge to lose (or no ink).
SDL_Rect InkBox(const SDL_Surface& raster);

// What part of a whole raster a kept one holds: the whole one's size (the rasteriser may make
// it a texel off the size asked for) and the box of its texels kept.
struct RasterPart {
    int width = 0;
    int height = 0;
    SDL_Rect ink{};
    // A box of the kept texels (counted from the kept part's corner) that are all at full
    // alpha: nothing under them shows through. Empty when there is none.
    SDL_Rect opaque{};
};

// The largest box of the 32-bit pixels (rows pitch bytes apart) in which every pixel is at full
// alpha; amask picks the alpha bits (none: the whole). Empty when no pixel is opaque.
SDL_Rect OpaqueBox(const void* pixels, int width, int height, int pitch, std::uint32_t amask);
// The same for a surface (empty for one that is not 32-bit).
SDL_Rect OpaqueBox(const SDL_Surface& surface);

// The raster cut to InkBox: a transparent margin is texture memory that draws nothing. Takes
// the raster; returns it as it is when nothing is cut, else a new surface of the box (nullptr
// only when that cannot be made, and then the raster is freed too). part.opaque is left empty.
SDL_Surface* TrimToInk(SDL_Surface* raster, RasterPart& part);

} // namespace app
