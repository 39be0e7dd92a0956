/*
 * Paints a tiny surface with known colours, has app::SavePngFast write it to a temporary
 * directory, loads the file back through SDL_image and compares each pixel channel by channel. The
 * round trip runs once for each of two 32-bit layouts. A final call passes a 24-bit surface, which
 * must be refused with false.
 */
#include "app/Png.hpp"

#include "../support/Pixels.hpp"
#include "../support/TempDir.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Whichever byte order the pixels come in, the file holds the colours they are.
TEST(Png, WritesTheColoursOfRgbaAndBgraSurfacesAlike) {
    rpstest::TempDir dir;
    for (const Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_BGRA32}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, format), SDL_FreeSurface);
        ASSERT_NE(surface, nullptr);
        // Red, green and blue differ within each colour, so swapped channels cannot pass
        // unnoticed. The last one has alpha 0 but must still come back as 1, 2, 3.
        const SDL_Color colours[] = {{200, 10, 30, 255}, {5, 150, 250, 128}, {1, 2, 3, 0}};
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                // The second row is shifted by one: row 0 takes colours 0, 1, 2 and row 1 takes 1,
                // 2, 0, so exchanged rows would fail.
                const SDL_Color c = colours[(x + y) % 3];
                SDL_Rect pixel{x, y, 1, 1};
                SDL_FillRect(surface.get(), &pixel,
                             SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a));
            }
        }
        const std::string file = (dir.path() / "shot.png").string();
        ASSERT_TRUE(app::SavePngFast(*surface, file)) << SDL_GetError();
        SurfacePtr back(IMG_Load(file.c_str()), SDL_FreeSurface);
        ASSERT_NE(back, nullptr) << IMG_GetError();
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                const SDL_Color want = colours[(x + y) % 3];
                const SDL_Color got = rpstest::PixelAt(*back, x, y);
                EXPECT_EQ(got.r, want.r) << x << "," << y;
                EXPECT_EQ(got.g, want.g) << x << "," << y;
                EXPECT_EQ(got.b, want.b) << x << "," << y;
                EXPECT_EQ(got.a, want.a) << x << "," << y;
            }
        }
    }
    SurfacePtr other(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 24, SDL_PIXELFORMAT_RGB24),
                     SDL_FreeSurface);
    EXPECT_FALSE(app::SavePngFast(*other, (dir.path() / "other.png").string()));
}

} // namespace
