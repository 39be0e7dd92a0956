#include "render/Occlusion.hpp"

#include "render/InkTrim.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr float kW = 1280;
constexpr float kH = 720;

struct Case {
    std::string name;
    std::vector<app::DrawCover> draws; // in the order drawn
    std::vector<bool> hidden;
    float scale = 1;
};

TEST(Occlusion, DropsOnlyDrawsWhollyUnderALaterOpaqueOne) {
    const std::vector<Case> cases = {
        {"under a later opaque fill",
         {{{10, 10, 50, 50}, false}, {{0, 0, 100, 100}, true}},
         {true, false}},
        {"under a translucent one",
         {{{10, 10, 50, 50}, true}, {{0, 0, 100, 100}, false}},
         {false, false}},
        {"partly covered", {{{10, 10, 50, 50}, true}, {{20, 0, 100, 100}, true}}, {false, false}},
        {"over the opaque one",
         {{{0, 0, 100, 100}, true}, {{10, 10, 50, 50}, false}},
         {false, false}},
        {"edge to edge with its cover",
         {{{0, 0, 100, 100}, false}, {{0, 0, 100, 100}, true}},
         {true, false}},
        // Covered only by the union of two: each alone leaves part showing, so it stays.
        {"across two covers",
         {{{0, 0, 100, 100}, false}, {{0, 0, 50, 100}, true}, {{50, 0, 50, 100}, true}},
         {false, false, false}},
        {"the menu under the splash",
         {{{-40, -20, 1400, 800}, true}, {{400, 200, 480, 80}, false}, {{0, 0, kW, kH}, true}},
         {true, true, false}},
        // A hidden opaque draw hides nothing of its own, yet what it covered is hidden anyway.
        {"a chain",
         {{{5, 5, 10, 10}, false}, {{0, 0, 20, 20}, true}, {{0, 0, 30, 30}, true}},
         {true, true, false}},
        // Half a pixel past the cover's edge touches no pixel centre that the cover misses...
        {"within a pixel centre",
         {{{0, 0, 100.4f, 100}, false}, {{0, 0, 100, 100}, true}},
         {true, false}},
        // ...but reaching a centre it does not paint keeps it.
        {"past a pixel centre",
         {{{0, 0, 100.6f, 100}, false}, {{0, 0, 100, 100}, true}},
         {false, false}},
        // The same boxes at 1.5 pixels a unit: 150.9 px against 150 px, past the next centre.
        {"scaled", {{{0, 0, 100.6f, 100}, false}, {{0, 0, 100, 100}, true}}, {false, false}, 1.5f},
        {"scaled within",
         {{{0, 0, 100.2f, 100}, false}, {{0, 0, 100, 100}, true}},
         {true, false},
         1.5f},
        {"off the canvas", {{{-200, 0, 100, 100}, false}, {{0, 0, kW, kH}, true}}, {false, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::HiddenDraws(c.draws, kW, kH, c.scale, c.scale), c.hidden) << c.name;
    }
}

TEST(Occlusion, OpaqueOnlyWhenEveryTexelIsAtFullAlpha) {
    // Two rows of two ARGB texels, the rows padded apart.
    std::vector<std::uint32_t> pixels = {0xFF102030u, 0xFFFFFFFFu, 0x00000000u,
                                         0xFF000000u, 0xFF000001u, 0x00000000u};
    EXPECT_TRUE(app::AllOpaque(pixels.data(), 2, 2, 12, 0xFF000000u));
    pixels[4] = 0xFE000001u;
    EXPECT_FALSE(app::AllOpaque(pixels.data(), 2, 2, 12, 0xFF000000u));
    EXPECT_TRUE(app::AllOpaque(pixels.data(), 2, 2, 12, 0)) << "no alpha at all";
}

} // namespace
