#include "render/Renderer.hpp"

#include "../support/TempDir.hpp"
#include "content/Scenes.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Widgets.hpp"
#include "render/Assets.hpp"
#include "render/FirstScreenArt.hpp"
#include "render/Projection.hpp"
#include "render/RasterCache.hpp"
#include "render/WarmUp.hpp"

#include <SDL2/SDL.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// A window, its renderer and an engine, torn down engine first: the engine's art lives in textures
// of that renderer.
template <class Base> class DrawingTest : public Base {
protected:
    // A hidden 1280 x 720 window on the offscreen driver (the sanitizer run picks "dummy") and its
    // renderer, drawing the canvas at its own size.
    void OpenCanvas() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        sdl = SDL_CreateRenderer(window, -1, 0);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        SDL_RenderSetLogicalSize(sdl, 1280, 720);
    }

    void TearDown() override {
        engine.reset();
        if (sdl != nullptr) {
            SDL_DestroyRenderer(sdl);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<platform::Engine> engine;
};

// A hidden window on the offscreen driver and a scene of one picture and one text.
class RendererTest : public DrawingTest<::testing::Test> {
protected:
    void SetUp() override {
        OpenCanvas();
        if (HasFatalFailure()) {
            return;
        }
        engine = std::make_unique<platform::Engine>(platform::SceneTable{
            "Screen", {{"Screen", [this](platform::Engine& e) {
                            auto& picture = e.CreateObject("Picture");
                            picture.rect = platform::Rect{100, 100, 400, 300};
                            picture.AddComponent<platform::Image>().sprite = "backdrop";
                            auto& label = e.CreateObject("Label");
                            label.rect = platform::Rect{100, 500, 400, 80};
                            text = &label.AddComponent<platform::Text>();
                            text->text = "HELLO";
                        }}}});
        engine->Start();
    }

    std::uint64_t FingerprintOf(app::Renderer& renderer) {
        return renderer.Fingerprint([&] { renderer.Draw(*engine, {}); });
    }

    platform::Text* text = nullptr;
    platform::CapturingLog log;
    rpstest::TempDir cache;
};

TEST_F(RendererTest, ASecondLaunchTakesEveryPictureFromTheDiskCache) {
    // The button's raster at this size comes out a texel narrower than asked for (414 x 124),
    // the backdrop's at the second a texel wider (asked 476 x 268, made 477 x 268).
    const struct {
        const char* sprite;
        platform::Rect rect;
    } cases[] = {
        {"backdrop", {100, 100, 400, 300}},
        {"backdrop", {100, 100, 470, 260}},
        {"button", {100, 100, 400, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sprite << " " << c.rect.w << "x" << c.rect.h);
        platform::Object& picture = *engine->Find("Picture");
        picture.GetComponent<platform::Image>()->sprite = c.sprite;
        picture.rect = c.rect;
        const rpstest::TempDir folder;
        {
            app::Renderer first(sdl, log, app::AssetsDir(), "", folder.path());
            first.Draw(*engine, {});
            EXPECT_EQ(first.rasterised(), 1);
        }
        app::Renderer second(sdl, log, app::AssetsDir(), "", folder.path());
        second.Draw(*engine, {});
        EXPECT_EQ(second.rasterised(), 0);
        EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    }
}

TEST_F(RendererTest, ALaunchClearsTheFolderOlderBuildsKeptRastersIn) {
    std::filesystem::create_directories(cache.path() / "rasters");
    std::ofstream(cache.path() / "rasters" / "entry") << "old raster";
    {
        app::Renderer launch(sdl, log, app::AssetsDir(), "", cache.path());
        launch.Draw(*engine, {});
    }
    EXPECT_FALSE(std::filesystem::exists(cache.path() / "rasters"));
    EXPECT_TRUE(std::filesystem::exists(cache.path() / "art"));
}

TEST_F(RendererTest, ALaunchThatLearnsNothingNewLeavesTheKeptPlanAlone) {
    const auto plan = app::DiskCache(cache.path()).EntryPath("screens/plan");
    const auto inode = [&] {
        struct stat file {};
        return ::stat(plan.c_str(), &file) == 0 ? file.st_ino : ino_t{0};
    };
    {
        app::Renderer first(sdl, log, app::AssetsDir(), "", cache.path());
        first.Draw(*engine, {});
    }
    const ino_t written = inode();
    ASSERT_NE(written, ino_t{0});
    // Rewritten, it would be a new file renamed over the old one.
    app::Renderer second(sdl, log, app::AssetsDir(), "", cache.path());
    second.Draw(*engine, {});
    EXPECT_EQ(inode(), written);
}

TEST_F(RendererTest, ADamagedCacheEntryIsRasterisedAgainAndRewritten) {
    {
        app::Renderer first(sdl, log, app::AssetsDir(), "", cache.path());
        first.Draw(*engine, {});
    }
    const auto rasters = cache.path() / "art";
    ASSERT_TRUE(std::filesystem::exists(rasters));
    for (const auto& entry : std::filesystem::directory_iterator(rasters)) {
        const auto size = std::filesystem::file_size(entry.path());
        std::fstream f(entry.path(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(size / 2));
        f.put('\x5A'); // one pixel byte changed: the checksum no longer fits
    }
    {
        app::Renderer second(sdl, log, app::AssetsDir(), "", cache.path());
        second.Draw(*engine, {});
        EXPECT_EQ(second.rasterised(), 1);
    }
    app::Renderer third(sdl, log, app::AssetsDir(), "", cache.path());
    third.Draw(*engine, {});
    EXPECT_EQ(third.rasterised(), 0);
}

// Pictures with transparent margins, turned and mirrored, as bodies through the camera, and the
// stands (their top 40 % transparent) as a widget.
class RendererTrimming : public DrawingTest<::testing::Test> {
protected:
    void SetUp() override {
        OpenCanvas();
        if (HasFatalFailure()) {
            return;
        }
        engine = std::make_unique<platform::Engine>(platform::SceneTable{
            "Screen", {{"Screen", [](platform::Engine& e) {
                            auto& camera = e.CreateObject("Camera");
                            camera.tag = "MainCamera";
                            camera.node.position = {0, 0, -10};
                            const struct {
                                float x, y, degrees;
                                bool flip;
                            } bodies[] = {{-4, 1.5f, 0, false},
                                          {-1.3f, 1.5f, 30, false},
                                          {1.3f, 1.5f, 0, true},
                                          {4, 1.5f, -50, true}};
                            for (const auto& b : bodies) {
                                auto& body = e.CreateObject("Hand");
                                body.node.position = {b.x, b.y, 0};
                                body.node.SetEulerAngles({0, 0, b.degrees});
                                auto& sprite = body.AddComponent<platform::SpriteRenderer>();
                                sprite.sprite = "hand_scissors";
                                sprite.width = 2.3f;
                                sprite.height = 2.3f;
                                sprite.flipX = b.flip;
                            }
                            auto& stands = e.CreateObject("Stands");
                            stands.rect = platform::Rect{-40, 380, 1360, 340};
                            stands.AddComponent<platform::Image>().sprite = "arena_stands";
                        }}}});
        engine->Start();
    }

    // The canvas drawn by a renderer on a cache of its own, and the texture bytes it held.
    std::vector<Uint32> Drawn(bool trimming, std::size_t& bytes) {
        const rpstest::TempDir folder;
        app::Renderer renderer(sdl, log, app::AssetsDir(), "", folder.path());
        renderer.SetTrimming(trimming);
        renderer.Draw(*engine, {});
        bytes = renderer.textureBytes();
        std::vector<Uint32> pixels(1280 * 720);
        EXPECT_EQ(
            SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 1280 * 4),
            0);
        return pixels;
    }

    platform::CapturingLog log;
};

// Trimmed, a picture lands where the whole one does, turned and mirrored alike; only the
// rounding of the smaller textures' coordinates differs, a level in a few pixels.
TEST_F(RendererTrimming, ATrimmedPictureDrawsWhereTheWholeOneDoesInLessMemory) {
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(sdl, &info), 0) << SDL_GetError();
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        // SDL's software renderer (the dummy video driver's, which the sanitised suite uses)
        // rounds every destination rectangle to whole pixels and samples the nearest texel, so
        // a trimmed part, which starts a fraction of a pixel into the whole picture's box,
        // samples other texels: 88,316 pixels differ, by up to 229 levels, every time. Trimming
        // is off in the game; the comparison holds where rectangles stay fractional (GL).
        GTEST_SKIP() << "the software renderer rounds rectangles to whole pixels";
    }
    std::size_t wholeBytes = 0;
    std::size_t trimmedBytes = 0;
    const std::vector<Uint32> whole = Drawn(false, wholeBytes);
    const std::vector<Uint32> trimmed = Drawn(true, trimmedBytes);
    int differing = 0;
    int worst = 0;
    int inked = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        inked += whole[i] != whole[0];
        if (whole[i] == trimmed[i]) {
            continue;
        }
        ++differing;
        for (int shift = 0; shift < 32; shift += 8) {
            worst = std::max(worst, std::abs(static_cast<int>((whole[i] >> shift) & 0xFF) -
                                             static_cast<int>((trimmed[i] >> shift) & 0xFF)));
        }
    }
    EXPECT_GT(inked, 100000) << "the pictures were not drawn";
    EXPECT_LE(worst, 2) << differing << " pixels differ";
    EXPECT_LT(differing, inked / 200);
    EXPECT_LT(trimmedBytes, wholeBytes * 9 / 10);
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

// One of the result screen's arena layers seen through its camera: as drawn from its small
// pieces when a body, or as its whole picture stretched over the same box when a widget; or only
// the camera.
class RendererArena : public DrawingTest<::testing::Test> {
protected:
    enum class Layer { None, Pieces, Whole };
    struct Arena {
        const char* sprite;
        platform::Vec3 at;
        float width;
        float height;
    };
    static constexpr Arena kStands{"arena_stands", {0, 1.6f, 7}, 38, 15.4f};
    static constexpr Arena kRoof{"arena_far", {0, 1.6f, 22}, 70, 34};

    void SetUp() override {
        OpenCanvas();
        if (HasFatalFailure()) {
            return;
        }
    }

    // The canvas drawn by a renderer on a cache of its own, and the texture bytes it held.
    std::vector<Uint32> Drawn(const Arena& arena, Layer layer, std::size_t& bytes) {
        engine = std::make_unique<platform::Engine>(platform::SceneTable{
            "Screen", {{"Screen", [arena, layer](platform::Engine& e) {
                            auto& camera = e.CreateObject("Camera");
                            camera.tag = "MainCamera";
                            camera.node.position = {0, -0.1f, -3};
                            if (layer == Layer::None) {
                                return;
                            }
                            auto& body = e.CreateObject("Layer");
                            body.node.position = arena.at;
                            auto& sprite = body.AddComponent<platform::SpriteRenderer>();
                            sprite.sprite = arena.sprite;
                            sprite.width = arena.width;
                            sprite.height = arena.height;
                            if (layer == Layer::Whole) {
                                auto& widget = e.CreateObject("WholeLayer");
                                widget.rect = *app::BodyCanvasRect(e, body, {});
                                widget.AddComponent<platform::Image>().sprite = arena.sprite;
                                sprite.SetEnabled(false);
                            }
                        }}}});
        engine->Start();
        const rpstest::TempDir folder;
        app::Renderer renderer(sdl, log, app::AssetsDir(), "", folder.path());
        renderer.Draw(*engine, {});
        bytes = renderer.textureBytes();
        std::vector<Uint32> pixels(1280 * 720);
        EXPECT_EQ(
            SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 1280 * 4),
            0);
        engine.reset();
        return pixels;
    }

    // Draws the layer three ways: how much of the canvas the whole picture changed, the PSNR of
    // the pieces against it, and the texture bytes each took beyond the camera's.
    struct Compared {
        int changed = 0;
        double psnr = 0;
        std::size_t piecesBytes = 0;
        std::size_t wholeBytes = 0;
    };
    Compared Compare(const Arena& arena) {
        std::size_t cameraBytes = 0;
        std::size_t piecesBytes = 0;
        std::size_t wholeBytes = 0;
        const std::vector<Uint32> none = Drawn(arena, Layer::None, cameraBytes);
        const std::vector<Uint32> pieces = Drawn(arena, Layer::Pieces, piecesBytes);
        const std::vector<Uint32> whole = Drawn(arena, Layer::Whole, wholeBytes);
        double squares = 0;
        Compared result;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            result.changed += whole[i] != none[i];
            for (int shift = 0; shift < 24; shift += 8) {
                const double d = static_cast<int>((whole[i] >> shift) & 0xFF) -
                                 static_cast<int>((pieces[i] >> shift) & 0xFF);
                squares += d * d;
            }
        }
        result.psnr = 10 * std::log10(255.0 * 255.0 / (squares / (3.0 * 1280 * 720)));
        result.piecesBytes = piecesBytes - cameraBytes;
        result.wholeBytes = wholeBytes - cameraBytes;
        return result;
    }

    // SDL's software renderer (the sanitised suite's dummy driver) rounds every destination
    // rectangle to whole pixels, so the many small pieces land up to half a pixel off the
    // whole picture's shapes (32 dB there); the look is compared where rectangles stay
    // fractional, as in the game's GL renderer.
    bool RoundsRectangles() {
        SDL_RendererInfo info{};
        EXPECT_EQ(SDL_GetRendererInfo(sdl, &info), 0) << SDL_GetError();
        return (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }

    platform::CapturingLog log;
};

// The crowd of pieces reads as the whole picture (only the edges of its shapes fall a little
// differently) for a small part of its memory.
TEST_F(RendererArena, TheStandsDrawAsTheirWholePictureInAFewSmallTextures) {
    const Compared stands = Compare(kStands);
    EXPECT_GT(stands.changed, 1280 * 720 / 2) << "the stands were not drawn";
    if (!RoundsRectangles()) {
        EXPECT_GT(stands.psnr, 36.5);
    }
    EXPECT_GT(stands.wholeBytes, std::size_t{8} << 20);
    EXPECT_LT(stands.piecesBytes, std::size_t{1} << 20);
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

// The roof's repeated truss tiles, banners and tiers' strip read as its whole picture for well
// under half of its memory.
TEST_F(RendererArena, TheRoofDrawsAsItsWholePictureFromRepeatedTiles) {
    const Compared roof = Compare(kRoof);
    EXPECT_GT(roof.changed, 1280 * 720 / 2) << "the roof was not drawn";
    if (!RoundsRectangles()) {
        // Each piece is rasterised at its own size step, so edges soften a little differently
        // from the whole picture's (35.4 dB with the whole roof in view; behind the stands, as
        // the result screen shows it, 48 dB).
        EXPECT_GT(roof.psnr, 34.5);
    }
    EXPECT_GT(roof.wholeBytes, std::size_t{4} << 20);
    EXPECT_LT(roof.piecesBytes * 2, roof.wholeBytes);
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

TEST_F(RendererTest, AnEntryCutShortOrOfAnotherSizeIsNoHit) {
    app::RasterCache disk(cache.path());
    app::RasterPart box;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, 0xFF336699);
    disk.Store("<svg/>", *surface);
    SDL_FreeSurface(surface);
    SDL_Surface* back = disk.Load("<svg/>", 3, 2, box);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<const Uint32*>(back->pixels)[5], 0xFF336699u);
    SDL_FreeSurface(back);
    EXPECT_EQ(disk.Load("<svg/>", 2, 3, box), nullptr);
    EXPECT_EQ(disk.Load("<svg />", 3, 2, box), nullptr);

    // Straight to a texture, the same pixels.
    SDL_Texture* texture = disk.LoadTexture(sdl, "<svg/>", 3, 2, box);
    ASSERT_NE(texture, nullptr) << SDL_GetError();
    SDL_Texture* target =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 3, 2);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    SDL_SetRenderTarget(sdl, target);
    SDL_RenderCopy(sdl, texture, nullptr, nullptr);
    Uint32 drawn[6] = {};
    ASSERT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, drawn, 12), 0);
    EXPECT_EQ(drawn[5], 0xFF336699u);
    SDL_SetRenderTarget(sdl, nullptr);
    SDL_DestroyTexture(target);
    SDL_DestroyTexture(texture);
    EXPECT_EQ(disk.LoadTexture(sdl, "<svg/>", 2, 3, box), nullptr);

    // Mapped ahead by another cache, as on the first screen's thread: its texture is made from
    // the mapping, once, with the entry's box.
    std::optional<app::MappedRaster> ahead =
        app::RasterCache(cache.path()).MapAhead("<svg/>", 3, 2);
    ASSERT_TRUE(ahead.has_value());
    EXPECT_FALSE(app::RasterCache(cache.path()).MapAhead("<svg/>", 2, 3).has_value());
    app::RasterCache adopting({});
    std::vector<app::MappedRaster> mapped;
    mapped.push_back(std::move(*ahead));
    adopting.Adopt(std::move(mapped));
    app::RasterPart adoptedBox;
    texture = adopting.LoadTexture(sdl, "<svg/>", 3, 2, adoptedBox);
    ASSERT_NE(texture, nullptr) << SDL_GetError();
    EXPECT_EQ(adoptedBox.ink.w, box.ink.w);
    EXPECT_EQ(adoptedBox.ink.h, box.ink.h);
    SDL_DestroyTexture(texture);
    EXPECT_EQ(adopting.LoadTexture(sdl, "<svg/>", 3, 2, adoptedBox), nullptr);

    const auto path = disk.EntryPath("<svg/>", 3, 2);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
    EXPECT_FALSE(disk.MapAhead("<svg/>", 3, 2).has_value());
    EXPECT_EQ(disk.Load("<svg/>", 3, 2, box), nullptr);
    EXPECT_EQ(disk.LoadTexture(sdl, "<svg/>", 3, 2, box), nullptr);
    EXPECT_EQ(app::RasterCache({}).Load("<svg/>", 3, 2, box), nullptr);
}

TEST_F(RendererTest, TheFingerprintChangesWithWhatWouldBeDrawnAndDrawsNothing) {
    app::Renderer renderer(sdl, log, app::AssetsDir(), "", cache.path());
    const std::uint64_t still = FingerprintOf(renderer);
    EXPECT_EQ(FingerprintOf(renderer), still);
    // Nothing was rasterised or drawn to learn it.
    EXPECT_EQ(renderer.rasterised(), 0);
    EXPECT_EQ(renderer.textureBytes(), 0u);

    text->text = "HELLO!";
    EXPECT_NE(FingerprintOf(renderer), still);
    text->text = "HELLO";
    EXPECT_EQ(FingerprintOf(renderer), still);
    text->color.a = 0.5f;
    EXPECT_NE(FingerprintOf(renderer), still);
    text->color.a = 1;
    engine->Find("Picture")->node.position.x = 1;
    EXPECT_NE(FingerprintOf(renderer), still);
}

TEST_F(RendererTest, TheSplashDrawsEachWayOfDrawingOnceAfterItsFirstFrameAndShowsNothingOfIt) {
    platform::Engine splash(
        platform::SceneTable{content::kFirstScene,
                             {{content::kFirstScene,
                               [](platform::Engine& e) {
                                   auto& picture = e.CreateObject("Picture");
                                   picture.rect = platform::Rect{100, 100, 400, 300};
                                   picture.AddComponent<platform::Image>().sprite = "backdrop";
                               }},
                              {"Screen", [](platform::Engine&) {}}}});
    splash.Start();
    const auto pixels = [this] {
        std::vector<Uint32> canvas(1280 * 720);
        EXPECT_EQ(
            SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, canvas.data(), 1280 * 4),
            0);
        return canvas;
    };
    app::Renderer renderer(sdl, log, app::AssetsDir(), "", cache.path());
    renderer.SetHooks({content::kFirstScene, {}});
    // The first frame waits for nothing.
    EXPECT_FALSE(renderer.WarmingUp());
    renderer.Draw(splash, {});
    const auto first = pixels();
    int warmUpFrames = 0;
    for (; renderer.WarmingUp() && warmUpFrames < 100; ++warmUpFrames) {
        renderer.Fingerprint([&] { renderer.Draw(splash, {}); });
        renderer.Draw(splash, {});
        ASSERT_EQ(pixels(), first) << "frame " << warmUpFrames;
    }
    // A handful of frames, then a still splash is left still.
    EXPECT_GT(warmUpFrames, 1);
    EXPECT_LT(warmUpFrames, 10);

    // Only the splash warms up: another first screen draws as it always did.
    app::Renderer elsewhere(sdl, log, app::AssetsDir(), "", cache.path());
    elsewhere.SetHooks({content::kFirstScene, {}});
    elsewhere.Draw(*engine, {});
    EXPECT_FALSE(elsewhere.WarmingUp());
}

// A first launch rasterises the first screen's pictures beside the renderer's start, so that its
// first frame reads them from the disk cache as a later launch's does, and looks the same as a
// frame that rasterised them itself; what is already on disk is not made again. Either way they
// are mapped ahead, and a first frame drawn from those mappings looks the same too.
TEST_F(RendererTest, AFirstLaunchsFirstFrameFindsItsArtMadeAheadAndLooksTheSame) {
    platform::Engine game(content::Scenes());
    game.Start();
    const auto frame = [this, &game](const std::filesystem::path& folder, int& rasterised,
                                     std::vector<app::MappedRaster> mapped = {}) {
        app::Renderer renderer(sdl, log, app::AssetsDir(), "", folder);
        renderer.AdoptMapped(std::move(mapped));
        renderer.Draw(game, {});
        rasterised = renderer.rasterised();
        std::vector<Uint32> canvas(1280 * 720);
        EXPECT_EQ(
            SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, canvas.data(), 1280 * 4),
            0);
        return canvas;
    };
    const rpstest::TempDir plain;
    int madeByFrame = 0;
    const std::vector<Uint32> expected = frame(plain.path(), madeByFrame);
    ASSERT_GT(madeByFrame, 0);

    const rpstest::TempDir ahead;
    app::FirstScreenArt art(app::AssetsDir(), ahead.path(), content::kFirstScene, 1);
    art.Wait();
    EXPECT_EQ(art.rasterised(), madeByFrame);
    int madeAfterIt = -1;
    EXPECT_EQ(frame(ahead.path(), madeAfterIt), expected);
    EXPECT_EQ(madeAfterIt, 0);

    app::FirstScreenArt again(app::AssetsDir(), ahead.path(), content::kFirstScene, 1);
    again.Wait();
    EXPECT_EQ(again.rasterised(), 0);
    std::vector<app::MappedRaster> mapped = again.TakeMapped();
    EXPECT_EQ(mapped.size(), static_cast<std::size_t>(madeByFrame));
    // Gone from the disk since: only the mappings can spare the frame rasterising them.
    std::filesystem::remove_all(ahead.path());
    int madeFromMapped = -1;
    EXPECT_EQ(frame(ahead.path(), madeFromMapped, std::move(mapped)), expected);
    EXPECT_EQ(madeFromMapped, 0);
    app::FirstScreenArt noCache(app::AssetsDir(), {}, content::kFirstScene, 1);
    noCache.Wait();
    EXPECT_EQ(noCache.rasterised(), 0);
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

// The warm-up before the first frame leaves nothing of its own in it: the frame looks as one drawn
// without it.
TEST_F(RendererTest, TheWarmUpBeforeTheFirstFrameLeavesItAsItLooks) {
    platform::Engine game(content::Scenes());
    game.Start();
    const auto frame = [this, &game](bool warmedUp) {
        SDL_SetRenderDrawColor(sdl, 200, 10, 10, 255);
        SDL_RenderClear(sdl);
        if (warmedUp) {
            app::WarmUp::BeforeFirstFrame(sdl);
        }
        app::Renderer renderer(sdl, log, app::AssetsDir(), "", cache.path());
        renderer.Draw(game, {});
        std::vector<Uint32> canvas(1280 * 720);
        EXPECT_EQ(
            SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, canvas.data(), 1280 * 4),
            0);
        return canvas;
    };
    const std::vector<Uint32> plain = frame(false);
    EXPECT_EQ(frame(true), plain);
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

} // namespace

// A launch that has seen which screen follows which makes the next screen's art ready while the
// one before it is shown, so entering it makes no texture; a launch with no such memory (and a
// screen nothing followed) makes nothing ahead.
TEST(RendererPreparing, TheArtOfAScreenSeenToFollowIsReadyBeforeItIsEntered) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, 0);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    SDL_RenderSetLogicalSize(sdl, 1280, 720);
    platform::Engine engine(platform::SceneTable{
        "First",
        {{"First", [](platform::Engine&) {}}, {"Second", [](platform::Engine& e) {
                                                   auto& picture = e.CreateObject("Picture");
                                                   // A raster of megabytes: it goes to the GPU over
                                                   // several calls.
                                                   picture.rect = platform::Rect{40, 22, 1200, 675};
                                                   picture.AddComponent<platform::Image>().sprite =
                                                       "backdrop";
                                               }}}});
    engine.Start();
    platform::CapturingLog log;
    rpstest::TempDir cache;
    const auto show = [&](app::Renderer& renderer, const char* scene) {
        engine.LoadScene(scene);
        engine.Frame(1.0f / 60);
        renderer.Draw(engine, {});
    };
    std::vector<Uint32> ahead;
    const auto canvas = [&] {
        std::vector<Uint32> pixels(1280 * 720);
        EXPECT_EQ(
            SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 1280 * 4),
            0);
        return pixels;
    };
    // Prepares for up to two seconds; the bytes of texture it made.
    const auto prepare = [](app::Renderer& renderer) {
        const std::size_t before = renderer.textureBytes();
        for (int i = 0; i < 2000 && renderer.textureBytes() == before; ++i) {
            renderer.PrepareNext();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return renderer.textureBytes() - before;
    };
    {
        app::Renderer unaware(sdl, log, app::AssetsDir(), "", cache.path());
        show(unaware, "First");
        EXPECT_FALSE(unaware.PrepareNext());
        EXPECT_EQ(unaware.textureBytes(), 0u);
        show(unaware, "Second");
        show(unaware, "First");
    }
    // The rasters go, what the launch learnt stays: the art is then rasterised ahead.
    std::vector<std::filesystem::path> rasters;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(cache.path())) {
        if (entry.is_regular_file() && entry.path().parent_path().filename() == "art") {
            rasters.push_back(entry.path());
        }
    }
    ASSERT_FALSE(rasters.empty());
    for (const auto& raster : rasters) {
        std::filesystem::remove(raster);
    }
    {
        app::Renderer later(sdl, log, app::AssetsDir(), "", cache.path());
        show(later, "First");
        EXPECT_GT(prepare(later), 0u);
        const std::size_t ready = later.textureBytes();
        const int rasterised = later.rasterised();
        show(later, "Second");
        EXPECT_EQ(later.textureBytes(), ready);
        EXPECT_EQ(rasterised, 1);
        EXPECT_EQ(later.rasterised(), rasterised);
        EXPECT_EQ(later.uploadedFromFile(), 1);
        ahead = canvas();
        // Nothing was seen to follow the second screen.
        EXPECT_FALSE(later.PrepareNext());
    }
    // Read back from the disk cache a strip at a time, the picture is the one drawn straight
    // from its raster.
    {
        app::Renderer direct(sdl, log, app::AssetsDir(), "", {});
        show(direct, "Second");
        EXPECT_EQ(canvas(), ahead);
    }
    // The file cut short while its strips go to the GPU: the drawing makes the picture the usual
    // way, once, and has nothing to tell the player.
    {
        app::Renderer cut(sdl, log, app::AssetsDir(), "", cache.path());
        show(cut, "First");
        std::size_t whole = 0;
        for (int i = 0; i < 2000 && (whole == 0 || cut.uploadLeft() == whole); ++i) {
            cut.PrepareNext();
            whole = whole == 0 ? cut.uploadLeft() : whole;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GT(cut.uploadLeft(), 0u);
        ASSERT_LT(cut.uploadLeft(), whole);
        for (const auto& entry : std::filesystem::directory_iterator(cache.path() / "art")) {
            std::filesystem::resize_file(entry.path(),
                                         std::filesystem::file_size(entry.path()) / 2);
        }
        show(cut, "Second");
        EXPECT_EQ(cut.rasterised(), 1);
        EXPECT_EQ(cut.uploadedFromFile(), 0);
        EXPECT_EQ(canvas(), ahead);
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

namespace {

// A hidden window of a size, its canvas the game's 1280 x 720, and two screens: an empty one,
// then one of a big picture (a raster of megabytes) and a text of two lines.
class RendererAhead : public DrawingTest<::testing::TestWithParam<int>> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, GetParam(), GetParam() * 9 / 16, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        sdl = SDL_CreateRenderer(window, -1, 0);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        SDL_RenderSetLogicalSize(sdl, 1280, 720);
        engine = std::make_unique<platform::Engine>(
            platform::SceneTable{"First",
                                 {{"First", [](platform::Engine&) {}},
                                  {"Second", [](platform::Engine& e) {
                                       auto& picture = e.CreateObject("Picture");
                                       picture.rect = platform::Rect{0, 0, 1280, 720};
                                       picture.AddComponent<platform::Image>().sprite = "backdrop";
                                       auto& label = e.CreateObject("Label");
                                       label.rect = platform::Rect{100, 500, 600, 160};
                                       auto& text = label.AddComponent<platform::Text>();
                                       text.text = "TWO\\LINES\nOF TEXT";
                                       text.fontSize = 40;
                                   }}}});
        engine->Start();
        std::filesystem::copy_file(std::filesystem::path(app::AssetsDir()) / "backdrop.svg",
                                   assets.path() / "backdrop.svg");
    }

    void Show(app::Renderer& renderer, const char* scene) {
        engine->LoadScene(scene);
        engine->Frame(1.0f / 60);
        renderer.Draw(*engine, {});
    }
    // The screens' plan as a survey at the canvas's own size learns it, shipped in the assets.
    void ShipPlan() {
        SDL_Surface* canvas =
            SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* survey = SDL_CreateSoftwareRenderer(canvas);
        app::Renderer renderer(survey, log, assets.path(), "");
        renderer.SetSurveying(true);
        Show(renderer, "First");
        Show(renderer, "Second");
        Show(renderer, "First");
        std::ofstream(assets.path() / app::kShippedPlan) << renderer.PlanText();
        SDL_DestroyRenderer(survey);
        SDL_FreeSurface(canvas);
    }
    std::vector<Uint32> Pixels() {
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(sdl, &w, &h);
        std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
        return pixels;
    }

    platform::CapturingLog log;
    rpstest::TempDir assets;
    rpstest::TempDir cache;
};

// The very first launch knows from the shipped plan, at any window size, what the next screen
// draws: its picture is made on the side and handed over a strip at a time over several calls,
// its text made in spare time, and entering it makes nothing and looks as it would have.
TEST_P(RendererAhead, AFirstLaunchMakesTheNextScreenAheadFromTheShippedPlan) {
    ShipPlan();
    std::vector<Uint32> expected;
    {
        app::Renderer unprepared(sdl, log, assets.path(), "", {});
        Show(unprepared, "Second");
        expected = Pixels();
    }
    app::Renderer renderer(sdl, log, assets.path(), "", cache.path());
    Show(renderer, "First");
    // Until the picture, at least the window's size, has landed (the sanitizers' build is slow).
    const std::size_t pictureBytes = static_cast<std::size_t>(GetParam()) * GetParam() * 9 / 16 * 4;
    int steps = 0;
    for (int i = 0; i < 20000 && renderer.textureBytes() < pictureBytes; ++i) {
        steps += renderer.PrepareNext() ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(renderer.PrepareNext());
    // Taken, a strip at a time (the raster is over a megabyte), and the text.
    EXPECT_GE(steps, GetParam() >= 1280 ? 5 : 3);
    const int made = renderer.madeWhileDrawing();
    Show(renderer, "Second");
    EXPECT_EQ(renderer.madeWhileDrawing(), made);
    EXPECT_EQ(Pixels(), expected);
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

INSTANTIATE_TEST_SUITE_P(WindowWidths, RendererAhead, ::testing::Values(1280, 640),
                         [](const auto& width) { return "Width" + std::to_string(width.param); });

// A screen whose texts change at every visit (the statistics' numbers) keeps only the latest
// few in the plan, not every one it ever showed.
TEST_P(RendererAhead, AScreenKeepsOnlyItsLatestTextsInThePlan) {
    SDL_Surface* canvas =
        SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* survey = SDL_CreateSoftwareRenderer(canvas);
    {
        app::Renderer renderer(survey, log, assets.path(), "");
        renderer.SetSurveying(true);
        for (int visit = 0; visit < 200; ++visit) {
            Show(renderer, "Second");
            engine->Find("Label")->GetComponent<platform::Text>()->text =
                "WON " + std::to_string(visit);
            engine->Frame(1.0f / 60);
            renderer.Draw(*engine, {});
            Show(renderer, "First");
        }
        const std::string plan = renderer.PlanText();
        EXPECT_NE(plan.find(" WON 199\n"), std::string::npos);
        EXPECT_EQ(plan.find(" WON 100\n"), std::string::npos);
        std::size_t lines = 0;
        for (std::size_t at = plan.find("text Second"); at != std::string::npos;
             at = plan.find("text Second", at + 1)) {
            ++lines;
        }
        EXPECT_LE(lines, 64u);
    }
    SDL_DestroyRenderer(survey);
    SDL_FreeSurface(canvas);
}

} // namespace
