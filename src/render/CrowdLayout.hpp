#pragma once

// The result screen's stands as the art script lays them out (scripts/art/arena.py, fixed
// seed): where each figure of the crowd sits, how big it is and its colours, and where the tier,
// rail and floor pieces go, all in the stands picture's own pixels.

#include <array>
#include <cstdint>
#include <span>

namespace app {

// The stands picture's frame, in its own pixels (unit: pixels a scene unit of the script).
struct CrowdFrame {
    float width = 0;
    float height = 0;
    float unit = 0;
    // Rows where the pieces meet: the tier's curved top from capTop to tierTop, the tier down to
    // railTop, the rail with its boards down to floorTop, the floor to the bottom.
    float capTop = 0;
    float tierTop = 0;
    float railTop = 0;
    float floorTop = 0;
    // Where the first board's tile begins; the tiles repeat every three units.
    float boardsLeft = 0;
};

struct CrowdColour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

// One head-and-shoulders figure: the box of its shoulders, its head's centre and radius (as the
// whole picture rounds them), and its colours by index.
struct CrowdFigure {
    struct Box {
        float x = 0;
        float y = 0;
        float w = 0;
        float h = 0;
    };
    struct Circle {
        float x = 0;
        float y = 0;
        float r = 0;
    };
    std::uint8_t row = 0; // 0 is the back row
    Box shoulders;
    Circle head;
    std::uint8_t bodyColour = 0;
    std::uint8_t headColour = 0;
};

extern const CrowdFrame kCrowdFrame;
extern const std::array<CrowdColour, 7> kCrowdBodies;
extern const std::array<CrowdColour, 4> kCrowdHeads;
// Back row first, each row from the left: the order they are drawn in.
extern const std::span<const CrowdFigure> kCrowdFigures;

} // namespace app
