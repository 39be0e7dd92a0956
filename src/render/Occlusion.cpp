#include "render/Occlusion.hpp"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

// Far under a pixel, yet far over the float error of a box's edges at any window size.
constexpr float kMargin = 1.0f / 64;
// What a renderer that rounds a box's corner and size each to whole pixels can leave unpainted
// at its edges.
constexpr float kRounding = 2;

// The first pixel whose centre lies at or past `at`.
long Edge(float at) {
    return std::lround(std::ceil(at - 0.5f));
}

bool Same(const PixelBox& a, const PixelBox& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// Takes from `live` what `cover` paints over, where what is left is still a box: all of it, or
// an end of it that the cover spans whole. True when anything was taken.
bool Cut(PixelBox& live, const PixelBox& cover) {
    const bool spansWidth = cover.x0 <= live.x0 && cover.x1 >= live.x1;
    const bool spansHeight = cover.y0 <= live.y0 && cover.y1 >= live.y1;
    if (spansWidth && spansHeight) {
        live = {};
        return true;
    }
    if (spansWidth) {
        if (cover.y0 <= live.y0 && cover.y1 > live.y0) {
            live.y0 = cover.y1;
            return true;
        }
        if (cover.y1 >= live.y1 && cover.y0 < live.y1) {
            live.y1 = cover.y0;
            return true;
        }
    }
    if (spansHeight) {
        if (cover.x0 <= live.x0 && cover.x1 > live.x0) {
            live.x0 = cover.x1;
            return true;
        }
        if (cover.x1 >= live.x1 && cover.x0 < live.x1) {
            live.x1 = cover.x0;
            return true;
        }
    }
    return false;
}

// Two covers that together are one box: side by side in the same rows, or one above the other in
// the same columns, touching or overlapping.
bool Joins(const PixelBox& a, const PixelBox& b) {
    const bool rows = a.y0 == b.y0 && a.y1 == b.y1 && a.x0 <= b.x1 && b.x0 <= a.x1;
    const bool columns = a.x0 == b.x0 && a.x1 == b.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
    return rows || columns;
}

} // namespace

void Occlusion::Keep(PixelBox cover, bool join) {
    // A row of tiles (the roof's) hides what lies under it together, as one box would.
    for (std::size_t i = 0; join && i < covers_.size();) {
        if (Joins(covers_[i], cover)) {
            const PixelBox& joined = covers_[i];
            cover = {std::min(cover.x0, joined.x0), std::min(cover.y0, joined.y0),
                     std::max(cover.x1, joined.x1), std::max(cover.y1, joined.y1)};
            covers_[i] = covers_.back();
            covers_.pop_back();
            i = 0;
            continue;
        }
        ++i;
    }
    covers_.push_back(cover);
}

PixelBox CanvasPixels(const SDL_FRect& box, float canvasW, float canvasH, float scaleX,
                      float scaleY, float grow) {
    const float x0 = std::max(box.x, 0.0f);
    const float y0 = std::max(box.y, 0.0f);
    const float x1 = std::min(box.x + box.w, canvasW);
    const float y1 = std::min(box.y + box.h, canvasH);
    if (!(x0 < x1 && y0 < y1)) {
        return {};
    }
    return {Edge(x0 * scaleX - grow), Edge(y0 * scaleY - grow), Edge(x1 * scaleX + grow),
            Edge(y1 * scaleY + grow)};
}

std::span<const DrawShows> Occlusion::Resolve(std::span<const DrawCover> draws, float canvasW,
                                              float canvasH, float scaleX, float scaleY,
                                              bool exact) {
    const bool join = exact;
    const float shrink = exact ? kMargin : kMargin + kRounding;
    shows_.assign(draws.size(), DrawShows{});
    covers_.clear();
    for (std::size_t i = draws.size(); i-- > 0;) {
        const DrawCover& draw = draws[i];
        // Grown by the margin: a draw that may be hidden. Its cover below is shrunk by it.
        const PixelBox touched = CanvasPixels(draw.box, canvasW, canvasH, scaleX, scaleY, kMargin);
        // Wholly off the canvas: left to the renderer's own clipping.
        if (touched.empty()) {
            continue;
        }
        // A cut can make the box narrow enough for a cover looked at before it to span it.
        PixelBox live = touched;
        for (bool cut = true; cut && !live.empty();) {
            cut = false;
            for (const PixelBox& cover : covers_) {
                cut = Cut(live, cover) || cut;
                if (live.empty()) {
                    break;
                }
            }
        }
        DrawShows& shows = shows_[i];
        if (live.empty()) {
            shows.part = DrawShows::Part::Nothing;
        } else if (!Same(live, touched)) {
            shows = {DrawShows::Part::Box, live};
        }
        // Painted over wherever it does not show itself, so what lies under its opaque box is
        // hidden all the same.
        if (draw.opaque.w > 0 && draw.opaque.h > 0) {
            const PixelBox cover =
                CanvasPixels(draw.opaque, canvasW, canvasH, scaleX, scaleY, -shrink);
            if (!cover.empty()) {
                Keep(cover, join);
            }
        }
    }
    return shows_;
}

} // namespace app
