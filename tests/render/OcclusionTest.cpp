#include "render/Occlusion.hpp"

#include "render/InkTrim.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Part = app::DrawShows::Part;

constexpr float kW = 1280;
constexpr float kH = 720;

// A draw that hides nothing, and one whose whole box is opaque.
app::DrawCover Clear(SDL_FRect box) {
    return {box, {}};
}
app::DrawCover Solid(SDL_FRect box) {
    return {box, box};
}

struct Case {
    std::string name;
    std::vector<app::DrawCover> draws; // in the order drawn
    std::vector<app::DrawShows> shows;
    float scale = 1;
};

const app::DrawShows kAll{};
const app::DrawShows kNothing{Part::Nothing, {}};
app::DrawShows Only(long x0, long y0, long x1, long y1) {
    return {Part::Box, {x0, y0, x1, y1}};
}

TEST(Occlusion, LeavesOutWhatLaterOpaqueDrawsPaintOver) {
    const std::vector<Case> cases = {
        {"under a later opaque fill",
         {Clear({10, 10, 50, 50}), Solid({0, 0, 100, 100})},
         {kNothing, kAll}},
        {"under a translucent one",
         {Solid({10, 10, 50, 50}), Clear({0, 0, 100, 100})},
         {kAll, kAll}},
        {"over the opaque one", {Solid({0, 0, 100, 100}), Clear({10, 10, 50, 50})}, {kAll, kAll}},
        {"edge to edge with its cover",
         {Clear({0, 0, 100, 100}), Solid({0, 0, 100, 100})},
         {kNothing, kAll}},
        // A cover that spans it cuts off the end it lies over...
        {"its left end covered",
         {Clear({10, 10, 50, 50}), Solid({0, 0, 40, 100})},
         {Only(40, 10, 60, 60), kAll}},
        {"its bottom covered",
         {Clear({10, 10, 50, 50}), Solid({0, 30, 100, 100})},
         {Only(10, 10, 60, 30), kAll}},
        // ...but one in its middle, or over a corner only, leaves it whole.
        {"a hole in its middle", {Clear({0, 0, 100, 100}), Solid({0, 40, 100, 20})}, {kAll, kAll}},
        {"a corner covered", {Clear({0, 0, 100, 100}), Solid({50, 50, 60, 60})}, {kAll, kAll}},
        {"across two covers side by side",
         {Clear({0, 0, 100, 100}), Solid({0, 0, 50, 100}), Solid({50, 0, 50, 100})},
         {kNothing, kAll, kAll}},
        // Tiles in a row and a band under them: together they are one box over it.
        {"under a row of tiles",
         {Clear({0, 0, 100, 100}), Solid({-10, 0, 40, 60}), Solid({30, 0, 40, 60}),
          Solid({70, 0, 40, 60}), Solid({0, 60, 100, 40})},
         {kNothing, kAll, kAll, kAll, kAll}},
        {"a row of tiles with a gap",
         {Clear({0, 0, 100, 100}), Solid({0, 0, 40, 100}), Solid({41, 0, 59, 100})},
         {Only(40, 0, 41, 100), kAll, kAll}},
        // The cover looked at first spans it only once the other has cut it down.
        {"a cut that lets another cover cut",
         {Clear({0, 0, 100, 100}), Solid({0, 0, 60, 100}), Solid({50, 0, 60, 60})},
         {Only(60, 60, 100, 100), kAll, kAll}},
        // A hidden opaque draw still stands for the pixels under it: they are painted over.
        {"a chain",
         {Clear({5, 5, 10, 10}), Solid({0, 0, 20, 20}), Solid({0, 0, 30, 30})},
         {kNothing, kNothing, kAll}},
        // The splash over the menu: its picture's last row lets the menu's backdrop through.
        {"the menu under the splash",
         {Solid({-40, -20, 1400, 800}),
          Clear({400, 200, 480, 80}),
          {{0, 0, kW, kH}, {0, 0, kW, kH - 1}}},
         {Only(0, 719, 1280, 720), kNothing, kAll}},
        // Half a pixel past the cover's edge touches no pixel centre that the cover misses...
        {"within a pixel centre",
         {Clear({0, 0, 100.4f, 100}), Solid({0, 0, 100, 100})},
         {kNothing, kAll}},
        // ...but reaching a centre it does not paint keeps that column.
        {"past a pixel centre",
         {Clear({0, 0, 100.6f, 100}), Solid({0, 0, 100, 100})},
         {Only(100, 0, 101, 100), kAll}},
        // The same boxes at 1.5 pixels a unit: 150.9 px against 150 px, past the next centre.
        {"scaled",
         {Clear({0, 0, 100.6f, 100}), Solid({0, 0, 100, 100})},
         {Only(150, 0, 151, 150), kAll},
         1.5f},
        {"scaled within",
         {Clear({0, 0, 100.2f, 100}), Solid({0, 0, 100, 100})},
         {kNothing, kAll},
         1.5f},
        {"off the canvas", {Clear({-200, 0, 100, 100}), Solid({0, 0, kW, kH})}, {kAll, kAll}},
    };
    app::Occlusion occlusion;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shows = occlusion.Resolve(c.draws, kW, kH, c.scale, c.scale);
        ASSERT_EQ(shows.size(), c.shows.size());
        for (std::size_t i = 0; i < shows.size(); ++i) {
            SCOPED_TRACE("draw " + std::to_string(i));
            EXPECT_EQ(shows[i].part, c.shows[i].part);
            if (c.shows[i].part == Part::Box) {
                const app::PixelBox& got = shows[i].box;
                const app::PixelBox& want = c.shows[i].box;
                EXPECT_EQ((std::vector<long>{got.x0, got.y0, got.x1, got.y1}),
                          (std::vector<long>{want.x0, want.y0, want.x1, want.y1}));
            }
        }
    }
}

TEST(Occlusion, TheOpaqueBoxIsTheLargestAtFullAlpha) {
    constexpr std::uint32_t O = 0xFF102030u; // opaque
    constexpr std::uint32_t T = 0xA3102030u; // partly see-through
    constexpr std::uint32_t P = 0xDEADBEEFu; // a row's padding, never looked at
    const struct {
        const char* name;
        int width;
        int height;
        std::vector<std::uint32_t> rows; // each padded by one pixel
        SDL_Rect box;
    } cases[] = {
        {"all opaque", 3, 2, {O, O, O, P, O, O, O, P}, {0, 0, 3, 2}},
        {"the last row see-through", 3, 3, {O, O, O, P, O, O, O, P, T, O, T, P}, {0, 0, 3, 2}},
        {"a hole: the widest side of it",
         4,
         3,
         {O, O, O, O, P, O, T, O, O, P, O, O, O, O, P},
         {2, 0, 2, 3}},
        {"none", 2, 1, {T, 0, P}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SDL_Rect box =
            app::OpaqueBox(c.rows.data(), c.width, c.height, (c.width + 1) * 4, 0xFF000000u);
        EXPECT_EQ((std::vector<int>{box.x, box.y, box.w, box.h}),
                  (std::vector<int>{c.box.x, c.box.y, c.box.w, c.box.h}));
    }
    const std::uint32_t seeThrough[] = {T, T};
    const SDL_Rect whole = app::OpaqueBox(seeThrough, 2, 1, 8, 0);
    EXPECT_EQ(whole.w * whole.h, 2) << "without alpha every pixel is opaque";
}

} // namespace
