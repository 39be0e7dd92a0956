/*
 * Checks app::SvgDeclaredSize first on short hand-written tags, then on the text of each .svg file
 * directly inside RPS_ASSETS_DIR, where finding a size is enough and its value is not compared.
 */
#include "render/SvgSize.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

TEST(SvgDeclaredSize, TakesWidthAndHeightElseTheViewBox) {
    // The stroke-width row must not give 3 as its width, and percentages fall back to the viewBox,
    // whose last two numbers count: "-5 -5 40 30" gives 40 by 30. A lone width beside a viewBox of
    // zero width finds nothing, nor does a tag left unclosed.
    const struct {
        const char* svg;
        bool found;
        float width;
        float height;
    } cases[] = {
        {R"(<svg xmlns="x" width="1600" height="900" viewBox="0 0 16 9">)", true, 1600, 900},
        {R"(<?xml version="1.0"?><svg width='12.5px' height='8px'>)", true, 12.5f, 8},
        {R"(<svg stroke-width="3" viewBox="0, 0, 320 96">)", true, 320, 96},
        {R"(<svg width="100%" height="100%" viewBox="-5 -5 40 30">)", true, 40, 30},
        {R"(<svg width="10" viewBox="0 0 0 30">)", false, 0, 0},
        {R"(<svg>)", false, 0, 0},
        {R"(<html width="3" height="4">)", false, 0, 0},
        {R"(<svg width="3" height="4")", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.svg);
        float w = 0;
        float h = 0;
        ASSERT_EQ(app::SvgDeclaredSize(c.svg, w, h), c.found);
        // After a failed call w and h are left unchecked, so the zeros in those rows are only
        // fillers.
        if (c.found) {
            EXPECT_FLOAT_EQ(w, c.width);
            EXPECT_FLOAT_EQ(h, c.height);
        }
    }
}

// Every picture the game ships declares its size, so none is rasterised only to learn it.
TEST(SvgDeclaredSize, EveryShippedPictureDeclaresItsSize) {
    for (const auto& entry : std::filesystem::directory_iterator(RPS_ASSETS_DIR)) {
        if (entry.path().extension() != ".svg") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string svg((std::istreambuf_iterator<char>(in)), {});
        float w = 0;
        float h = 0;
        // EXPECT lets the loop go on, so one run names each picture that fails.
        EXPECT_TRUE(app::SvgDeclaredSize(svg, w, h)) << entry.path();
    }
}

} // namespace
