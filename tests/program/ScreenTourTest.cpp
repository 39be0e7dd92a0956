#include "program/ScreenTour.hpp"

#include "../support/TempDir.hpp"
#include "content/Scenes.hpp"
#include "platform/Audio.hpp"
#include "platform/Log.hpp"
#include "program/GameHooks.hpp"
#include "program/Wiring.hpp"
#include "render/Renderer.hpp"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string& Surveyed() {
    static const std::string plan = app::SurveyScreens(RPS_ASSETS_DIR);
    return plan;
}

// A first launch prepares each screen from the plan in the assets: a change to a screen's art,
// layout or texts must come with a new one, or that screen is made while it is shown.
TEST(ScreenTour, TheShippedPlanIsWhatATourOfEveryScreenDraws) {
    std::ifstream in(std::filesystem::path(RPS_ASSETS_DIR) / app::kShippedPlan, std::ios::binary);
    ASSERT_TRUE(in) << "no " << app::kShippedPlan << " in the assets";
    std::ostringstream shipped;
    shipped << in.rdbuf();
    ASSERT_FALSE(Surveyed().empty());
    EXPECT_TRUE(shipped.str() == Surveyed())
        << "assets/" << app::kShippedPlan
        << " is out of date: run build/rps_screen_plan assets/screens.plan";
}

TEST(ScreenTour, VisitsEveryScreenAndPlaysBothMatchesToTheirEnd) {
    const std::string& plan = Surveyed();
    for (const auto& [scene, build] : content::Scenes().builders) {
        EXPECT_NE(plan.find("art " + scene + " "), std::string::npos) << scene;
        EXPECT_NE(plan.find("text " + scene + " "), std::string::npos) << scene;
    }
    for (const char* line : {"follows Splash Menu\n", "follows PlayerTwoTurn ResultScene\n",
                             "follows ResultScene PlayerOneTurn\n", "follows ResultScene Menu\n"}) {
        EXPECT_NE(plan.find(line), std::string::npos) << line;
    }
    EXPECT_NE(plan.find("WINS THE GAME!"), std::string::npos);
    EXPECT_EQ(app::SurveyScreens(RPS_ASSETS_DIR), plan) << "the same presses every time";
}

// A hidden window of a size on the offscreen driver, the canvas drawn into it as the game does.
class ScreenTourLook : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0); // the sanitizer run picks "dummy"
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        const auto [w, h] = GetParam();
        window = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        sdl = SDL_CreateRenderer(window, -1, 0);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        SDL_RenderSetLogicalSize(sdl, static_cast<int>(platform::kCanvasWidth),
                                 static_cast<int>(platform::kCanvasHeight));
    }
    void TearDown() override {
        if (sdl != nullptr) {
            SDL_DestroyRenderer(sdl);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
    }
    std::vector<Uint32> Pixels() const {
        const auto [w, h] = GetParam();
        std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        EXPECT_EQ(
            SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4), 0);
        return pixels;
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
};

// Draws wholly painted over by later opaque ones are left out, and those painted over but for an
// end are cut down to it: no pixel of any screen changes for it. Every few frames of the
// untouched splash (the menu comes up under it) and of a tour of every screen (the flights and
// the clash, the roof over the result's backdrop) are drawn both ways and compared.
TEST_P(ScreenTourLook, LeavingOutWhatIsPaintedOverChangesNoPixel) {
    rpstest::TempDir cache;
    platform::Log log;
    // Per screen: draws painted and sent, and the pixels they touch.
    struct Tally {
        int frames = 0;
        int draws = 0;
        int issued = 0;
        int cut = 0;
        long long pixels = 0;
        long long issuedPixels = 0;
    };
    std::map<std::string, Tally> screens;
    int differ = 0;
    const auto compare = [&](app::Renderer& renderer, platform::Engine& engine, int frame) {
        renderer.SetLeavingOutCovered(false);
        renderer.Draw(engine, {});
        const std::vector<Uint32> whole = Pixels();
        renderer.SetLeavingOutCovered(true);
        renderer.Draw(engine, {});
        Tally& tally = screens[engine.activeScene()];
        const auto& counts = renderer.lastScreenFrame();
        ++tally.frames;
        tally.draws += counts.draws;
        tally.issued += counts.issued;
        tally.cut += counts.cut;
        tally.pixels += counts.pixels;
        tally.issuedPixels += counts.issuedPixels;
        if (Pixels() != whole) {
            ++differ;
            ADD_FAILURE() << "frame " << frame << " of " << engine.activeScene() << " differs";
        }
    };
    const auto play = [&](bool touring) {
        rpstest::TempDir data;
        app::CommandLine options;
        options.dataDir = data.path().string();
        options.seed = 1;
        options.adGameId = app::kNoAds;
        platform::Engine engine(
            content::Scenes(),
            app::MakeServices(options, std::make_unique<platform::HeadlessAudio>()));
        engine.Start();
        app::Renderer renderer(sdl, log, RPS_ASSETS_DIR, "", cache.path());
        renderer.SetHooks(app::GameRendererHooks());
        app::ScreenTour tour;
        const int frames = touring ? 60 * 60 * 10 : 60 * 5;
        for (int frame = 0; frame < frames && differ < 4; ++frame) {
            if (touring && !tour.BeforeFrame(engine)) {
                break;
            }
            engine.Frame(1.0f / 60);
            if (frame % (touring ? 17 : 10) == 0) {
                compare(renderer, engine, frame);
            }
        }
    };
    play(false);
    ASSERT_TRUE(screens.contains("Menu")) << "the menu comes up under the untouched splash";
    play(true);
    // The menu's buttons under the splash, the result's backdrop under the roof.
    for (const char* scene : {"Menu", "ResultScene"}) {
        SCOPED_TRACE(scene);
        EXPECT_LT(screens[scene].issued, screens[scene].draws);
        EXPECT_LT(screens[scene].issuedPixels, screens[scene].pixels);
    }
    // The backdrop under the splash, but for the rows its picture's edge may let through, where
    // the renderer's clip is a scissor that can cut it down to them.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    if (std::string(info.name) != "software") {
        EXPECT_LT(screens["Splash"].issuedPixels, screens["Splash"].pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(
    WindowSizes, ScreenTourLook,
    // The canvas's own size, one letterboxed at a scale between whole pixels, the smallest window.
    ::testing::Values(std::pair{1280, 720}, std::pair{1037, 601}, std::pair{641, 360}),
    [](const auto& size) {
        return std::to_string(size.param.first) + "x" + std::to_string(size.param.second);
    });

} // namespace
