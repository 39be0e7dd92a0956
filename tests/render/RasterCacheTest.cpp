#include "render/RasterCache.hpp"

#include "../support/TempDir.hpp"
#include "render/CacheUpkeep.hpp"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A raster in the rasteriser's byte order is kept as ARGB8888 and reads back the same colours.
TEST(RasterCache, ARasterOfAnyLayoutReadsBackAsArgb) {
    const rpstest::TempDir folder;
    const app::RasterCache disk(folder.path());
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        // Taller than the rows converted at a time, so the last band is a short one.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 5, 70, 32, format);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0x11, 0x22, 0x33, 0x44));
        const SDL_Rect last{4, 69, 1, 1};
        SDL_FillRect(surface, &last, SDL_MapRGBA(surface->format, 0xAA, 0xBB, 0xCC, 0xDD));
        disk.Store("<svg/>", *surface);
        SDL_FreeSurface(surface);
        app::RasterPart box;
        SDL_Surface* back = disk.Load("<svg/>", 5, 70, box);
        ASSERT_NE(back, nullptr);
        const auto* pixels = static_cast<const Uint32*>(back->pixels);
        EXPECT_EQ(pixels[0], 0x44112233u);
        EXPECT_EQ(pixels[5 * 70 - 1], 0xDDAABBCCu);
        SDL_FreeSurface(back);
    }
}

// The ink's box, grown by the margin the filtering reads and kept inside the raster.
TEST(InkBox, IsTheBoxOfTexelsNotFullyTransparentGrownByTheMargin) {
    const struct {
        const char* what;
        SDL_Rect ink; // the texels given some alpha; empty: none
        SDL_Rect box;
    } cases[] = {
        {"ink in the middle",
         {10, 20, 5, 3},
         {10 - app::kInkMargin, 20 - app::kInkMargin, 5 + 2 * app::kInkMargin,
          3 + 2 * app::kInkMargin}},
        {"ink at a corner", {0, 0, 4, 4}, {0, 0, 4 + app::kInkMargin, 4 + app::kInkMargin}},
        {"ink to every edge", {0, 0, 40, 30}, {0, 0, 40, 30}},
        {"one texel off the far edges", {0, 0, 39, 29}, {0, 0, 40, 30}},
        {"no ink at all", {}, {0, 0, 40, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* raster =
            SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ABGR8888);
        ASSERT_NE(raster, nullptr);
        // Transparent texels of any colour are still transparent.
        SDL_FillRect(raster, nullptr, SDL_MapRGBA(raster->format, 0xFF, 0xFF, 0xFF, 0));
        if (c.ink.w > 0) {
            SDL_FillRect(raster, &c.ink, SDL_MapRGBA(raster->format, 0, 0, 0, 1));
        }
        const SDL_Rect box = app::InkBox(*raster);
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_EQ(box.w, c.box.w);
        EXPECT_EQ(box.h, c.box.h);
        SDL_FreeSurface(raster);
    }
}

// A trimmed raster keeps its texels where they were, and reads back from the cache with the
// part of the whole it holds; the whole may be smaller than asked for, as the rasteriser makes
// some sizes a texel short.
TEST(RasterCache, ATrimmedRasterReadsBackWithItsPlaceInTheWhole) {
    const rpstest::TempDir folder;
    const app::RasterCache disk(folder.path());
    SDL_Surface* raster = SDL_CreateRGBSurfaceWithFormat(0, 30, 20, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(raster, nullptr);
    SDL_FillRect(raster, nullptr, 0);
    const SDL_Rect ink{12, 8, 3, 2};
    SDL_FillRect(raster, &ink, 0x80112233);
    const SDL_Rect corner{12, 8, 1, 1};
    SDL_FillRect(raster, &corner, 0xFFAABBCC);
    app::RasterPart part;
    raster = app::TrimToInk(raster, part);
    ASSERT_NE(raster, nullptr);
    const SDL_Rect box{12 - app::kInkMargin, 8 - app::kInkMargin, 3 + 2 * app::kInkMargin,
                       2 + 2 * app::kInkMargin};
    ASSERT_EQ(raster->w, box.w);
    ASSERT_EQ(raster->h, box.h);
    EXPECT_EQ(part.width, 30);
    EXPECT_EQ(part.height, 20);
    const auto at = [](const SDL_Surface& s, int x, int y) {
        return static_cast<const Uint32*>(s.pixels)[y * s.pitch / 4 + x];
    };
    EXPECT_EQ(at(*raster, app::kInkMargin, app::kInkMargin), 0xFFAABBCCu);
    EXPECT_EQ(at(*raster, 0, 0), 0u);

    disk.Store("<svg/>", 31, 20, part, *raster);
    app::RasterPart back;
    SDL_Surface* loaded = disk.Load("<svg/>", 31, 20, back);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(back.width, 30);
    EXPECT_EQ(back.height, 20);
    EXPECT_EQ(back.ink.x, box.x);
    EXPECT_EQ(back.ink.y, box.y);
    EXPECT_EQ(back.ink.w, box.w);
    EXPECT_EQ(back.ink.h, box.h);
    EXPECT_EQ(at(*loaded, app::kInkMargin, app::kInkMargin), 0xFFAABBCCu);
    EXPECT_EQ(at(*loaded, app::kInkMargin + 2, app::kInkMargin + 1), 0x80112233u);
    SDL_FreeSurface(loaded);
    // Named by the size asked for, which is all a later launch knows before rasterising.
    EXPECT_TRUE(disk.Has("<svg/>", 31, 20));
    EXPECT_FALSE(disk.Has("<svg/>", 30, 20));
    SDL_FreeSurface(raster);
}

// The rows read from a kept raster's file are Load's rows; an entry damaged or cut short is not
// opened, and one cut short once open says so rather than handing over what is not there. A
// raster the rasteriser made a texel larger than asked is kept; two texels larger is not believed.
TEST(RasterCache, KeptRowsReadBackAsLoadGivesThem) {
    const rpstest::TempDir folder;
    const app::RasterCache disk(folder.path());
    SDL_Surface* raster = SDL_CreateRGBSurfaceWithFormat(0, 6, 5, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(raster, nullptr);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            static_cast<Uint32*>(raster->pixels)[y * raster->pitch / 4 + x] =
                0xFF000000u | static_cast<Uint32>(y * 16 + x);
        }
    }
    disk.Store("<svg/>", 5, 5, {6, 5, {0, 0, 6, 5}}, *raster);
    disk.Store("<svg/>", 4, 5, {6, 5, {0, 0, 6, 5}}, *raster);
    EXPECT_FALSE(disk.Has("<svg/>", 4, 5));
    app::RasterPart part;
    SDL_Surface* loaded = disk.Load("<svg/>", 5, 5, part);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(part.width, 6);
    const std::unique_ptr<app::RasterRows> rows = disk.OpenRows("<svg/>", 5, 5);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->part().ink.w, 6);
    EXPECT_EQ(rows->part().ink.h, 5);
    std::vector<std::uint8_t> strip(6 * 4 * 3);
    ASSERT_TRUE(rows->Read(1, 3, strip));
    for (int y = 1; y < 4; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(loaded->pixels) + y * loaded->pitch;
        EXPECT_TRUE(std::equal(row, row + 24, strip.begin() + (y - 1) * 24)) << y;
    }
    SDL_FreeSurface(loaded);
    SDL_FreeSurface(raster);
    EXPECT_FALSE(rows->Read(3, 3, strip)); // past the last row
    EXPECT_FALSE(rows->Read(0, 2, strip)); // out not the rows' size

    const auto path = disk.EntryPath("<svg/>", 5, 5);
    const auto size = std::filesystem::file_size(path);
    const std::vector<std::uint8_t> whole = FileBytes(path);
    const auto write = [&](std::vector<std::uint8_t> bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    };
    std::vector<std::uint8_t> damaged = whole;
    damaged[size - 5] ^= 0x5A;
    std::vector<std::uint8_t> shorter = whole;
    shorter.resize(size - 24);
    for (const auto& bytes : {damaged, shorter}) {
        write(bytes);
        EXPECT_EQ(disk.OpenRows("<svg/>", 5, 5), nullptr);
    }
    write(whole);
    const std::unique_ptr<app::RasterRows> open = disk.OpenRows("<svg/>", 5, 5);
    ASSERT_NE(open, nullptr);
    std::filesystem::resize_file(path, size - 24);
    EXPECT_TRUE(open->Read(0, 3, strip));
    EXPECT_FALSE(open->Read(2, 3, strip));
}

// The folder older builds kept their rasters in goes, files and all; the art stays.
TEST(RasterCache, TheOldRasterFolderIsRemoved) {
    const rpstest::TempDir folder;
    std::filesystem::create_directories(folder.path() / "rasters" / "deep");
    std::ofstream(folder.path() / "rasters" / "deep" / "entry") << "old raster";
    std::filesystem::create_directories(folder.path() / "art");
    app::RemoveOldRasterFolder(folder.path());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "rasters"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "art"));
    app::RemoveOldRasterFolder(folder.path()); // gone already: nothing to say
    app::RemoveOldRasterFolder({});
}

} // namespace
