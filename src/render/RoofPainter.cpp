#include "render/RoofPainter.hpp"

#include "render/RoofLayout.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace app {
namespace {

// Whether any of the box lies on the canvas: the roof is several views wide.
bool OnCanvas(const SDL_FRect& box) {
    return box.x < platform::kCanvasWidth && box.x + box.w > 0 && box.y < platform::kCanvasHeight &&
           box.y + box.h > 0;
}

} // namespace

void PaintRoof(FrameTarget& target, const SDL_FRect& box, platform::Color tint) {
    const RoofFrame& frame = kRoofFrame;
    const float k = box.w / frame.width;
    const float ky = box.h / frame.height;
    // Pieces share their edges, computed once each, so no seam opens between two of them.
    const auto left = [&](float x) { return box.x + x * k; };
    const auto top = [&](float y) { return box.y + y * ky; };
    const auto draw = [&](const std::string& sprite, float x0, float x1, float y0, float y1) {
        const SDL_FRect piece{left(x0), top(y0), left(x1) - left(x0), top(y1) - top(y0)};
        if (OnCanvas(piece)) {
            target.Sprite(sprite, piece, tint);
        }
    };

    // The truss, its lamps and the floor repeat every tile; the last is cut short.
    const auto tiles = static_cast<int>(std::ceil(frame.width / frame.tile));
    for (int i = 0; i < tiles; ++i) {
        const float a = frame.tile * static_cast<float>(i);
        const float b = std::min(a + frame.tile, frame.width);
        // The end tiles lack a neighbour's lamp beam, so they are pieces of their own.
        const char* sprite = i == 0 ? "roof_left" : i == tiles - 1 ? "roof_right" : "roof_truss";
        draw(sprite, a, b, 0, frame.tiersTop);
    }
    for (const RoofBanner& banner : kRoofBanners) {
        draw("roof_banner_" + std::to_string(banner.colour), banner.x, banner.x + banner.w,
             banner.y, banner.y + banner.h);
    }
    draw("roof_tiers", 0, frame.width, frame.tiersTop, frame.floorTop);
    for (int i = 0; i < tiles; ++i) {
        const float a = frame.tile * static_cast<float>(i);
        draw("roof_floor", a, std::min(a + frame.tile, frame.width), frame.floorTop, frame.height);
    }
}

} // namespace app
