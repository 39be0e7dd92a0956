#include "render/Occlusion.hpp"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

// Far under a pixel, yet far over the float error of a box's edges at any window size.
constexpr float kMargin = 1.0f / 64;

// The pixels [first, last) whose centres lie in [from, to) along one axis, widened (a draw that
// may be hidden) or narrowed (its cover) by the margin.
struct Span {
    long first = 0;
    long last = 0;
};

Span Pixels(float from, float to, float scale, float grow) {
    const float a = from * scale - grow;
    const float b = to * scale + grow;
    return {std::lround(std::ceil(a - 0.5f)), std::lround(std::ceil(b - 0.5f))};
}

struct PixelBox {
    Span x;
    Span y;
    bool empty() const { return x.first >= x.last || y.first >= y.last; }
    bool Inside(const PixelBox& cover) const {
        return x.first >= cover.x.first && x.last <= cover.x.last && y.first >= cover.y.first &&
               y.last <= cover.y.last;
    }
};

} // namespace

std::vector<bool> HiddenDraws(std::span<const DrawCover> draws, float canvasW, float canvasH,
                              float scaleX, float scaleY) {
    std::vector<bool> hidden(draws.size(), false);
    std::vector<PixelBox> covers;
    for (std::size_t i = draws.size(); i-- > 0;) {
        const SDL_FRect& box = draws[i].box;
        const float x0 = std::max(box.x, 0.0f);
        const float y0 = std::max(box.y, 0.0f);
        const float x1 = std::min(box.x + box.w, canvasW);
        const float y1 = std::min(box.y + box.h, canvasH);
        const PixelBox touched{Pixels(x0, x1, scaleX, kMargin), Pixels(y0, y1, scaleY, kMargin)};
        // Wholly off the canvas: left to the renderer's own clipping.
        if (x0 >= x1 || y0 >= y1) {
            continue;
        }
        hidden[i] = std::any_of(covers.begin(), covers.end(),
                                [&](const PixelBox& cover) { return touched.Inside(cover); });
        if (!hidden[i] && draws[i].opaque) {
            const PixelBox cover{Pixels(x0, x1, scaleX, -kMargin),
                                 Pixels(y0, y1, scaleY, -kMargin)};
            if (!cover.empty()) {
                covers.push_back(cover);
            }
        }
    }
    return hidden;
}

} // namespace app
