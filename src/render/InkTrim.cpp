#include "render/InkTrim.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace app {

SDL_Rect InkBox(const SDL_Surface& raster) {
    const SDL_Rect whole{0, 0, raster.w, raster.h};
    const Uint32 alpha = raster.format->Amask;
    if (raster.format->BytesPerPixel != 4 || alpha == 0 || raster.w <= 0 || raster.h <= 0) {
        return whole;
    }
    int left = raster.w;
    int right = -1;
    int top = raster.h;
    int bottom = -1;
    for (int y = 0; y < raster.h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(raster.pixels) +
                                            static_cast<std::ptrdiff_t>(raster.pitch) * y);
        int first = 0;
        while (first < raster.w && (row[first] & alpha) == 0) {
            ++first;
        }
        if (first == raster.w) {
            continue;
        }
        int last = raster.w - 1;
        while ((row[last] & alpha) == 0) {
            --last;
        }
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (bottom < 0) {
        return whole;
    }
    left = std::max(0, left - kInkMargin);
    top = std::max(0, top - kInkMargin);
    right = std::min(raster.w - 1, right + kInkMargin);
    bottom = std::min(raster.h - 1, bottom + kInkMargin);
    return {left, top, right - left + 1, bottom - top + 1};
}

SDL_Surface* TrimToInk(SDL_Surface* raster, RasterPart& part) {
    if (raster == nullptr) {
        part = {};
        return nullptr;
    }
    part = {raster->w, raster->h, InkBox(*raster)};
    const SDL_Rect& box = part.ink;
    if (box.w == raster->w && box.h == raster->h) {
        return raster;
    }
    SDL_Surface* trimmed =
        SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, raster->format->format);
    if (trimmed != nullptr) {
        const auto row = static_cast<std::size_t>(box.w) * 4;
        for (int y = 0; y < box.h; ++y) {
            std::memcpy(static_cast<std::uint8_t*>(trimmed->pixels) +
                            static_cast<std::ptrdiff_t>(trimmed->pitch) * y,
                        static_cast<const std::uint8_t*>(raster->pixels) +
                            static_cast<std::ptrdiff_t>(raster->pitch) * (box.y + y) +
                            static_cast<std::ptrdiff_t>(box.x) * 4,
                        row);
        }
    }
    SDL_FreeSurface(raster);
    return trimmed;
}

bool AllOpaque(const void* pixels, int width, int height, int pitch, std::uint32_t amask) {
    if (amask == 0) {
        return true;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(pixels);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = bytes + static_cast<std::ptrdiff_t>(pitch) * y;
        for (int x = 0; x < width; ++x) {
            std::uint32_t texel = 0;
            std::memcpy(&texel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
            if ((texel & amask) != amask) {
                return false;
            }
        }
    }
    return true;
}

bool AllOpaque(const SDL_Surface& surface) {
    if (surface.format->BytesPerPixel != 4 || surface.pixels == nullptr) {
        return false;
    }
    return AllOpaque(surface.pixels, surface.w, surface.h, surface.pitch, surface.format->Amask);
}

} // namespace app
