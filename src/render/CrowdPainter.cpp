#include "render/CrowdPainter.hpp"

#include "render/CrowdLayout.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace app {
namespace {

// A fixed pseudo-random value in [0, 1) for figure i, so each keeps its own bounce.
float Scatter(std::size_t i, unsigned salt) {
    const auto h = static_cast<std::uint32_t>(i * 2654435761u + salt * 40503u);
    return static_cast<float>((h >> 8) & 0xffffu) / 65536.0f;
}

// Whether any of the box lies on the canvas. The stands are three times as wide as the view, and
// each figure off it would still cost a draw call.
bool OnCanvas(const SDL_FRect& box) {
    return box.x < platform::kCanvasWidth && box.x + box.w > 0 && box.y < platform::kCanvasHeight &&
           box.y + box.h > 0;
}

// The pictures the stands are made of, by their index in a piece.
const std::array<std::string, 8> kPieces = {"stands_cap",    "stands_tier",   "crowd_body",
                                            "crowd_head",    "stands_rail_0", "stands_rail_1",
                                            "stands_rail_2", "stands_floor"};
enum Piece : std::uint8_t { kCap, kTier, kBody, kHead, kRail0, kFloor = kRail0 + 3 };

platform::Color Tinted(CrowdColour colour, platform::Color tint) {
    return {static_cast<float>(colour.r) / 255 * tint.r,
            static_cast<float>(colour.g) / 255 * tint.g,
            static_cast<float>(colour.b) / 255 * tint.b, tint.a};
}

// How high a cheering figure of that radius is lifted, in the stands' pixels.
float Lift(std::size_t i, float radius, const StageEffects& effects) {
    if (effects.cheer <= 0) {
        return 0;
    }
    // Each jumps at its own pace, between about one and a half and two and a half times a second.
    constexpr float kPi = std::numbers::pi_v<float>;
    const float pace = 1.5f + Scatter(i, 1);
    const float bounce = std::abs(std::sin(kPi * (pace * effects.cheerSeconds + Scatter(i, 2))));
    return effects.cheer * radius * (0.25f + 0.45f * bounce);
}

} // namespace

void PaintCrowd(FrameTarget& target, const SDL_FRect& box, platform::Color tint,
                const StageEffects& effects) {
    // All of it goes to the target at once, in the order it is painted, so the screen can send
    // it in a few draws instead of one a piece.
    std::vector<SpritePiece> pieces;
    pieces.reserve(2 * kCrowdFigures.size() + 128);
    const auto draw = [&](Piece piece, const SDL_FRect& at, platform::Color color,
                          bool flipX = false) {
        if (OnCanvas(at)) {
            pieces.push_back({piece, at, color, flipX});
        }
    };
    const CrowdFrame& frame = kCrowdFrame;
    const float k = box.w / frame.width;
    const float ky = box.h / frame.height;
    // Tiles share their edges, computed once each, so no seam opens between two of them.
    const auto left = [&](float x) { return box.x + x * k; };
    const auto top = [&](float y) { return box.y + y * ky; };
    const auto tileRow = [&](Piece sprite, float from, float to, float x0, float step, int count) {
        for (int i = 0; i < count; ++i) {
            const float a = left(x0 + step * static_cast<float>(i));
            const float b = left(x0 + step * static_cast<float>(i + 1));
            draw(sprite, {a, top(from), b - a, top(to) - top(from)}, tint);
        }
    };
    const auto columns = static_cast<int>(std::ceil(frame.width / frame.unit));

    // The tier's curved top is symmetric: its left half, and the same mirrored on the right.
    const float middle = left(frame.width / 2);
    const SDL_FRect cap{box.x, top(frame.capTop), middle - box.x,
                        top(frame.tierTop) - top(frame.capTop)};
    draw(kCap, cap, tint);
    draw(kCap, {middle, cap.y, left(frame.width) - middle, cap.h}, tint, true);
    tileRow(kTier, frame.tierTop, frame.railTop, 0, frame.unit, columns);

    for (std::size_t i = 0; i < kCrowdFigures.size(); ++i) {
        const CrowdFigure& f = kCrowdFigures[i];
        const float lift = Lift(i, f.shoulders.w / 2, effects);
        const CrowdFigure::Box& s = f.shoulders;
        draw(kBody, {left(s.x), top(s.y - lift), s.w * k, s.h * ky},
             Tinted(kCrowdBodies[f.bodyColour], tint));
        const CrowdFigure::Circle& h = f.head;
        draw(kHead, {left(h.x - h.r), top(h.y - h.r - lift), 2 * h.r * k, 2 * h.r * ky},
             Tinted(kCrowdHeads[f.headColour], tint));
    }

    // The boards' colours take turns every three units, from the first board's tile on; the
    // tile before it only fills the rail's left end.
    const float boardStep = 3 * frame.unit;
    const auto boards = static_cast<int>(std::ceil((frame.width - frame.boardsLeft) / boardStep));
    for (int i = -1; i < boards; ++i) {
        const float a = left(frame.boardsLeft + boardStep * static_cast<float>(i));
        const float b = left(frame.boardsLeft + boardStep * static_cast<float>(i + 1));
        draw(static_cast<Piece>(kRail0 + (i + 3) % 3),
             {a, top(frame.railTop), b - a, top(frame.floorTop) - top(frame.railTop)}, tint);
    }
    tileRow(kFloor, frame.floorTop, frame.height, 0, frame.unit, columns);
    target.Sprites(kPieces, pieces);
}

} // namespace app
