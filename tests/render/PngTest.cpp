/*
 * Saves surfaces with app::SavePngFast, loads them back with SDL_image and compares every pixel.
 * The colours come from a function of the position, so the reading loop can work out what the
 * writing loop drew without keeping a copy. The cases cover two byte orders and sizes from a
 * single pixel to a large picture, and a last check expects a 24-bit surface to be refused.
 */
#include "render/Png.hpp"

#include "../support/Pixels.hpp"
#include "../support/TempDir.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The casts keep the low eight bits of each shifted value: at (3, 0) v is 23757, which gives red
// 205, green 230 and blue 11. Every third column is fully opaque and the others take their alpha
// from v, so translucent pixels are tested too.
SDL_Color ColourAt(int x, int y) {
    // Enough variety that every band of a large picture compresses differently.
    const auto v = static_cast<unsigned>(x * 7919 + y * 104729);
    return {static_cast<Uint8>(v), static_cast<Uint8>(v >> 5), static_cast<Uint8>(v >> 11),
            static_cast<Uint8>(x % 3 == 0 ? 255 : v >> 3)};
}

// Whichever byte order the pixels come in, the file holds the colours they are; a picture large
// enough to be compressed in bands reads back whole.
TEST(Png, WritesTheColoursOfRgbaAndBgraSurfacesAlike) {
    rpstest::TempDir dir;
    struct Case {
        Uint32 format;
        int width;
        int height;
    };
    for (const Case c :
         {Case{SDL_PIXELFORMAT_RGBA32, 3, 2}, Case{SDL_PIXELFORMAT_BGRA32, 3, 2},
          Case{SDL_PIXELFORMAT_BGRA32, 640, 401}, Case{SDL_PIXELFORMAT_RGBA32, 1, 1}}) {
        SCOPED_TRACE(std::string(SDL_GetPixelFormatName(c.format)) + " " + std::to_string(c.width) +
                     "x" + std::to_string(c.height));
        SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, c.format),
                           SDL_FreeSurface);
        ASSERT_NE(surface, nullptr);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const SDL_Color colour = ColourAt(x, y);
                SDL_Rect pixel{x, y, 1, 1};
                // SDL_MapRGBA packs the colour for the surface's own format, so both byte orders
                // hold the same picture.
                SDL_FillRect(surface.get(), &pixel,
                             SDL_MapRGBA(surface->format, colour.r, colour.g, colour.b, colour.a));
            }
        }
        // The name is the same for each case, so every save has to replace the file before it.
        const std::string file = (dir.path() / "shot.png").string();
        ASSERT_TRUE(app::SavePngFast(*surface, file)) << SDL_GetError();
        SurfacePtr back(IMG_Load(file.c_str()), SDL_FreeSurface);
        ASSERT_NE(back, nullptr) << IMG_GetError();
        ASSERT_EQ(back->w, c.width);
        ASSERT_EQ(back->h, c.height);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const SDL_Color want = ColourAt(x, y);
                const SDL_Color got = rpstest::PixelAt(*back, x, y);
                // Mismatches are summed and checked once, since a broken 640 by 401 picture could
                // otherwise report 256640 failures.
                wrong += got.r != want.r || got.g != want.g || got.b != want.b || got.a != want.a;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    SurfacePtr other(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 24, SDL_PIXELFORMAT_RGB24),
                     SDL_FreeSurface);
    EXPECT_FALSE(app::SavePngFast(*other, (dir.path() / "other.png").string()));
}

} // namespace
