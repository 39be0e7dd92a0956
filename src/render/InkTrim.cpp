/*
 * Finds two boxes in a 32-bit raster: the one holding all its visible texels, used to cut away
 * clear borders, and the largest one that is opaque throughout. Both work on the alpha mask alone,
 * and a format without alpha counts as filled.
 */
#include "render/InkTrim.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace app {

SDL_Rect InkBox(const SDL_Surface& raster) {
    const SDL_Rect whole{0, 0, raster.w, raster.h};
    const Uint32 alpha = raster.format->Amask;
    // The scan reads texels as 32-bit words, so other depths, like rasters with no alpha or no
    // area, are reported whole.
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
        // This needs no bounds check: the row is known to hold a visible texel, at first or to its
        // right.
        while ((row[last] & alpha) == 0) {
            --last;
        }
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    // A fully clear raster has no ink to bound and keeps its whole size.
    if (bottom < 0) {
        return whole;
    }
    left = std::max(0, left - kInkMargin);
    top = std::max(0, top - kInkMargin);
    right = std::min(raster.w - 1, right + kInkMargin);
    bottom = std::min(raster.h - 1, bottom + kInkMargin);
    // right and bottom are inclusive, hence the + 1: columns 3 to 7 are 5 wide.
    return {left, top, right - left + 1, bottom - top + 1};
}

// Takes ownership of raster: the caller goes on with the returned surface, which is either the
// same one or a smaller copy. part keeps the full size and where the ink lay in it, so the trimmed
// picture can still be placed.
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
    // Only 4-byte formats get this far, since InkBox reports others whole; that is what lets the
    // copy count 4 bytes a texel.
    SDL_Surface* trimmed =
        SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, raster->format->format);
    if (trimmed != nullptr) {
        const auto row = static_cast<std::size_t>(box.w) * 4;
        // Rows are copied one at a time because the two surfaces have different pitches.
        for (int y = 0; y < box.h; ++y) {
            std::memcpy(static_cast<std::uint8_t*>(trimmed->pixels) +
                            static_cast<std::ptrdiff_t>(trimmed->pitch) * y,
                        static_cast<const std::uint8_t*>(raster->pixels) +
                            static_cast<std::ptrdiff_t>(raster->pitch) * (box.y + y) +
                            static_cast<std::ptrdiff_t>(box.x) * 4,
                        row);
        }
    }
    // The original goes even when the smaller surface could not be made; the caller then gets null
    // and has nothing to free.
    SDL_FreeSurface(raster);
    return trimmed;
}

SDL_Rect OpaqueBox(const void* pixels, int width, int height, int pitch, std::uint32_t amask) {
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        return {};
    }
    if (amask == 0) {
        return {0, 0, width, height};
    }
    // Row by row, each column's run of opaque texels ending on the row; the largest box ending
    // there stands on those runs as bars, found with a stack of rising bars (each texel pushed
    // and popped once), so the whole raster costs about one more pass than the ink box did.
    struct Bar {
        int start = 0;
        int height = 0;
    };
    std::vector<int> run(static_cast<std::size_t>(width), 0);
    std::vector<Bar> rising;
    rising.reserve(static_cast<std::size_t>(width) + 1);
    SDL_Rect best{};
    long long bestArea = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(pixels);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = bytes + static_cast<std::ptrdiff_t>(pitch) * y;
        for (int x = 0; x < width; ++x) {
            std::uint32_t texel = 0;
            std::memcpy(&texel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
            int& r = run[static_cast<std::size_t>(x)];
            // Only full alpha extends a run; a partly clear texel resets it to 0.
            r = (texel & amask) == amask ? r + 1 : 0;
        }
        rising.clear();
        // The extra column past the edge has height 0, which pops every bar still standing so that
        // each gets measured.
        for (int x = 0; x <= width; ++x) {
            const int h = x < width ? run[static_cast<std::size_t>(x)] : 0;
            int start = x;
            // Runs of 2, 3, 1 ending on row 5: at x 2 the bar of 3 pops with area 3, then the bar
            // of 2 with area 2 x 2 = 4, giving the box {0, 4, 2, 2}.
            while (!rising.empty() && rising.back().height >= h) {
                const Bar bar = rising.back();
                rising.pop_back();
                const long long area = static_cast<long long>(bar.height) * (x - bar.start);
                if (area > bestArea) {
                    bestArea = area;
                    best = {bar.start, y - bar.height + 1, x - bar.start, bar.height};
                }
                // The lower bar reaches back over the columns of the taller ones it replaced;
                // above, the bar of height 1 starts at 0, not 2.
                start = bar.start;
            }
            if (h > 0) {
                rising.push_back({start, h});
            }
        }
    }
    return best;
}

SDL_Rect OpaqueBox(const SDL_Surface& surface) {
    if (surface.format->BytesPerPixel != 4) {
        return {};
    }
    return OpaqueBox(surface.pixels, surface.w, surface.h, surface.pitch, surface.format->Amask);
}

} // namespace app
