#pragma once

// The result screen's roof as the art script cuts it into pieces (scripts/art/arena.py): where
// the repeating truss tiles, the banners, the tiers' strip and the floor tiles go, all in the
// roof picture's own pixels.

#include <array>
#include <cstdint>

namespace app {

// The roof picture's frame, in its own pixels (unit: pixels a scene unit of the script).
struct RoofFrame {
    float width = 0;
    float height = 0;
    float unit = 0;
    // The truss and lamps repeat every `tile` pixels from the left edge, down to tiersTop; the
    // tiers' strip goes from there down to floorTop, the floor's tiles (as wide) below it.
    float tile = 0;
    float tiersTop = 0;
    float floorTop = 0;
};

// A banner hanging from the truss, over the tiles: its box and which of the two colours.
struct RoofBanner {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    std::uint8_t colour = 0;
};

extern const RoofFrame kRoofFrame;
extern const std::array<RoofBanner, 4> kRoofBanners;

} // namespace app
