/*
 * Checks which font file is chosen by default and that one font resized again and again draws the
 * same pixels as a font freshly opened at each size. Both fonts go through the same drawing
 * helper, which returns tightly packed pixels that can be compared directly.
 */
#include "render/Fonts.hpp"

#include "../support/TempDir.hpp"
#include "platform/Log.hpp"

#include <SDL2/SDL_ttf.h>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(DefaultFontFile, TakesTheKnownFileWhenItIsThereElseAsksFontconfig) {
    rpstest::TempDir dir;
    const auto present = dir.path() / "Font.ttf";
    // The content is no real font, so the choice can rest only on the file being there.
    std::ofstream(present) << "font";
    EXPECT_EQ(app::DefaultFontFile(present), present.string());
    EXPECT_EQ(app::DefaultFontFile(dir.path() / "missing.ttf"),
              app::FindFontFile("DejaVu Sans:bold"));
}

// The pixels and size of a text drawn in font, as the text maker draws it.
std::vector<Uint32> Drawn(TTF_Font* font, int& w, int& h) {
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, "ROUND 2\nYou win!", {255, 255, 255, 255}, 0);
    // On failure w and h keep the caller's values and the result is empty.
    if (surface == nullptr) {
        return {};
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    w = argb->w;
    h = argb->h;
    std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        // Rows are copied one by one because the surface's pitch may be wider than w * 4 bytes,
        // and padding must not enter the comparison.
        std::memcpy(pixels.data() + static_cast<std::ptrdiff_t>(y) * w,
                    static_cast<const Uint8*>(argb->pixels) +
                        static_cast<std::ptrdiff_t>(y) * argb->pitch,
                    static_cast<std::size_t>(w) * 4);
    }
    SDL_FreeSurface(argb);
    return pixels;
}

// The one font resized from size to size draws each text as a font opened at that size would.
TEST(Fonts, AResizedFontDrawsAsOneOpenedAtThatSize) {
    platform::CapturingLog log;
    app::Fonts fonts(log, "");
    const std::string file = app::DefaultFontFile();
    if (file.empty()) {
        GTEST_SKIP() << "no font to draw with";
    }
    // Size 18 comes once after 40 and once after 64, so anything left over from a larger size
    // would show.
    for (const int pixels : {40, 18, 64, 18}) {
        SCOPED_TRACE(pixels);
        TTF_Font* shared = fonts.At(pixels);
        ASSERT_NE(shared, nullptr);
        int w = 0;
        int h = 0;
        const std::vector<Uint32> resized = Drawn(shared, w, h);
        TTF_Font* own = TTF_OpenFont(file.c_str(), pixels);
        ASSERT_NE(own, nullptr);
        int ownW = 0;
        int ownH = 0;
        const std::vector<Uint32> opened = Drawn(own, ownW, ownH);
        TTF_CloseFont(own);
        EXPECT_EQ(w, ownW);
        EXPECT_EQ(h, ownH);
        EXPECT_TRUE(resized == opened);
    }
    EXPECT_TRUE(log.lines.empty());
}

} // namespace
