/*
 * Runs small scenes through app::RunWindowed on a headless SDL video driver and checks what comes
 * out: pixels, button presses, log lines, cache files and kept window state. RunScene is the
 * centre of the drawing tests: it pushes SDL events at chosen frames, has the last frame written
 * to a PNG and loads that back as a Shot. TestScene supplies the usual objects, and its buttons
 * report into a vector the test owns. The WindowState tests call the load and fit functions
 * directly, and one of them also runs a window to see the state pass through the preferences file.
 * Driver and cache choices travel through environment variables, which the process shares, so they
 * are set before a run and put back where a test changes them for itself.
 */
#include "window/Window.hpp"

#include "../support/Pixels.hpp"
#include "../support/TempDir.hpp"
#include "render/Assets.hpp"
#include "render/RasterCache.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using platform::Engine;
using platform::Rect;

constexpr Rect kTitleRect{100, 60, 400, 80};
constexpr Rect kRockRect{200, 400, 240, 80};
constexpr Rect kBackRect{600, 400, 240, 80};
// Where the line would stand without its parent's offset. The roll's y of 150 lifts it from 400 to
// 250, and the drawing test looks in both places.
constexpr Rect kRollLineRect{880, 400, 300, 60};

void UseHeadlessDrivers() {
    // The 0 keeps a video driver that is already set, while the 1 below replaces the audio driver
    // regardless. Either way SDL_VIDEODRIVER has a value afterwards, which the no-display test
    // relies on when it reads it.
    setenv("SDL_VIDEODRIVER", "offscreen", 0); // the sanitizer run picks "dummy"
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A text, a picture and two buttons inside a group; presses are recorded by name.
platform::SceneTable TestScene(std::vector<std::string>& presses) {
    platform::SceneTable table;
    table.firstScene = "Test";
    // The builder and the button handlers hold a reference to presses, so the caller's vector must
    // outlive the run.
    table.builders["Test"] = [&presses](Engine& engine) {
        platform::Object& title = engine.CreateObject("Title");
        title.rect = kTitleRect;
        auto& text = title.AddComponent<platform::Text>();
        text.text = "Hello";
        text.fontSize = 56;

        platform::Object& picture = engine.CreateObject("Picture");
        picture.rect = Rect{900, 60, 160, 160};
        picture.AddComponent<platform::Image>().sprite = "hand_rock";

        // Rising y scrolls a roll up the screen.
        platform::Object& roll = engine.CreateObject("Roll");
        roll.node.position.y = 150;
        platform::Object& line = engine.CreateObject("RollLine", &roll);
        line.rect = kRollLineRect;
        line.AddComponent<platform::Text>().text = "Credits";

        platform::Object& group = engine.CreateObject("Buttons");
        group.AddComponent<platform::WidgetGroup>();
        // The order matters: Rock is created first, and the tests expect the 1 key to press it and
        // the ring to appear around it after Tab.
        for (const auto& [name, rect] : {std::pair{"Rock", kRockRect}, {"Back", kBackRect}}) {
            platform::Object& o = engine.CreateObject(name, &group);
            o.rect = rect;
            o.AddComponent<platform::Button>().onClick =
                [&presses, n = std::string(name)](const std::string&) { presses.push_back(n); };
        }
    };
    return table;
}

// Owns the loaded picture and frees it with SDL. The surface is null when loading failed, and both
// methods dereference it, so a test asserts that it is not null before reading pixels.
struct Shot {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface{nullptr, SDL_FreeSurface};

    SDL_Color At(int x, int y) const { return rpstest::PixelAt(*surface, x, y); }
    // Pixels in the rect that differ from the canvas's clear colour.
    int Inked(Rect r) const {
        // The sample lies near the bottom left corner of the 720-pixel-high frame. A scene must
        // leave that pixel bare, or the counts are taken against the wrong colour.
        const SDL_Color background = At(2, 718);
        int count = 0;
        // The right and bottom edges are excluded, so a 1 x 1 rect tests a single pixel and gives
        // 0 or 1.
        for (int y = int(r.y); y < int(r.y + r.h); ++y) {
            for (int x = int(r.x); x < int(r.x + r.w); ++x) {
                const SDL_Color c = At(x, y);
                count += (c.r != background.r || c.g != background.g || c.b != background.b);
            }
        }
        return count;
    }
};

// Runs the test scene in a window for some frames, injecting events before given frames, and
// returns the last frame.
Shot RunScene(platform::SceneTable scenes,
              const std::vector<std::pair<std::uint64_t, SDL_Event>>& events, int frames) {
    UseHeadlessDrivers();
    // The process ID keeps test processes that run at the same time from writing to the same
    // picture.
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("rps_window_test_" + std::to_string(getpid()) + ".png"))
                                 .string();
    app::WindowOptions options;
    options.screenshot = file;
    options.frames = frames;
    auto log = std::make_unique<platform::CapturingLog>();
    platform::EngineServices services;
    services.log = std::move(log);
    const int code =
        app::RunWindowed(options, std::move(scenes), std::move(services), [&](Engine& engine) {
            // Events for the same frame are pushed in list order, so a button's press must be
            // listed before its release.
            for (const auto& [frame, event] : events) {
                if (engine.frameCount() == frame) {
                    // SDL_PushEvent takes a pointer to a non-const event, and the list is const.
                    SDL_Event copy = event;
                    SDL_PushEvent(&copy);
                }
            }
        });
    // EXPECT rather than ASSERT, since a GoogleTest ASSERT returns without a value and this
    // function has to return a Shot. The caller still gets one after a failure.
    EXPECT_EQ(code, 0);
    Shot shot;
    shot.surface.reset(IMG_Load(file.c_str()));
    // The surface holds the decoded pixels in memory by now, so the file is no longer needed.
    std::filesystem::remove(file);
    EXPECT_NE(shot.surface, nullptr) << IMG_GetError();
    return shot;
}

Shot RunTestScene(const std::vector<std::pair<std::uint64_t, SDL_Event>>& events,
                  std::vector<std::string>& presses, int frames = 4) {
    return RunScene(TestScene(presses), events, frames);
}

SDL_Event Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event MouseButton(Uint32 type, Rect r) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // The pointer is placed at the middle of the rect: kBackRect gives 720, 440.
    e.button.x = static_cast<Sint32>(r.x + r.w / 2);
    e.button.y = static_cast<Sint32>(r.y + r.h / 2);
    return e;
}

TEST(Window, DrawsTextInsideItsRectAndButtons) {
    std::vector<std::string> presses;
    const Shot shot = RunTestScene({}, presses, 1);
    ASSERT_NE(shot.surface, nullptr);
    EXPECT_EQ(shot.surface->w, 1280);
    EXPECT_GT(shot.Inked(kTitleRect), 200);
    // Nothing is drawn between the title and the buttons, nor left of the title.
    EXPECT_EQ(shot.Inked({100, 200, 700, 150}), 0);
    EXPECT_EQ(shot.Inked({0, 0, 90, 390}), 0);
    // At least half the button's area must be painted, more than 9600 of its 19200 pixels, so a
    // label alone on the bare background is not enough.
    EXPECT_GT(shot.Inked(kRockRect), int(kRockRect.w * kRockRect.h / 2));
    EXPECT_GT(shot.Inked({900, 60, 160, 160}), 1000);
    // The roll's line shows 150 pixels above its own rect, and the check after this one makes sure
    // nothing stays behind at the unshifted place.
    EXPECT_GT(shot.Inked({880, 250, 300, 60}), 100);
    EXPECT_EQ(shot.Inked(kRollLineRect), 0);
}

TEST(Window, FocusRingShowsOnlyAfterTab) {
    // Just left of the first button, where the ring runs.
    const int ringX = static_cast<int>(kRockRect.x) - 6;
    // The probe is at 194, 440: six pixels outside Rock's left edge and halfway down its side.
    const int ringY = static_cast<int>(kRockRect.y + kRockRect.h / 2);
    // The run without Tab is the control: the same pixel must then be plain background, which
    // shows that the key brought the ring up.
    for (const bool tab : {false, true}) {
        std::vector<std::string> presses;
        std::vector<std::pair<std::uint64_t, SDL_Event>> events;
        if (tab) {
            events.emplace_back(1, Key(SDLK_TAB));
        }
        const Shot shot = RunTestScene(events, presses);
        ASSERT_NE(shot.surface, nullptr);
        EXPECT_EQ(shot.Inked({float(ringX), float(ringY), 1, 1}) == 1, tab) << "tab " << tab;
        if (tab) {
            const SDL_Color ring = shot.At(ringX, ringY);
            EXPECT_GT(ring.r, 200);
            EXPECT_GT(ring.g, 150);
        }
    }
}

TEST(Window, ClicksAndKeysPressTheRightButtons) {
    std::vector<std::string> presses;
    // The click is complete at frame 1 and the key follows at frame 3, with frames left to handle
    // it. Comparing the whole list checks the order and also that neither input pressed a button
    // twice.
    RunTestScene({{1, MouseButton(SDL_MOUSEBUTTONDOWN, kBackRect)},
                  {1, MouseButton(SDL_MOUSEBUTTONUP, kBackRect)},
                  {3, Key(SDLK_1)}},
                 presses, 6);
    EXPECT_EQ(presses, (std::vector<std::string>{"Back", "Rock"}));
}

TEST(Window, BodiesAreProjectedThroughTheCameraWithYUp) {
    // Camera 10 units back: 360 / (tan 30 deg * 10) = 62.35 pixels per unit at depth 0.
    const struct {
        platform::Vec3 body;
        // The expected pixel, from the centre at 640, 360. Two units at depth 0 are 124.7 pixels,
        // giving x 765 to the right and y 235 upwards. The last body is 20 units from the camera,
        // so the scale halves to 31.18 and it lands at 702, 298.
        int x, y;
    } cases[] = {{{0, 0, 0}, 640, 360},
                 {{2, 0, 0}, 765, 360},
                 {{0, 2, 0}, 640, 235},
                 {{2, 2, 10}, 702, 298}};
    for (const auto& c : cases) {
        platform::SceneTable table;
        table.firstScene = "Bodies";
        // The reference to c is good for the whole run, as RunScene returns before the loop moves
        // on.
        table.builders["Bodies"] = [&c](Engine& engine) {
            platform::Object& camera = engine.CreateObject("Camera");
            camera.tag = "MainCamera";
            camera.node.position = {0, 0, -10};
            platform::Object& body = engine.CreateObject("Body");
            body.node.position = c.body;
            auto& sprite = body.AddComponent<platform::SpriteRenderer>();
            sprite.sprite = "button";
            sprite.color = {1, 0, 0, 1};
            sprite.width = 0.5f;
            sprite.height = 0.5f;
        };
        const Shot shot = RunScene(std::move(table), {}, 1);
        ASSERT_NE(shot.surface, nullptr);
        const SDL_Color at = shot.At(c.x, c.y);
        // The tint makes the body red, so a strong red with little green and blue identifies it.
        // For the mirror check below, a body at x 640 would mirror onto its own column, so that
        // probe moves 100 pixels right: the first case looks at 740, 360.
        EXPECT_TRUE(at.r > 200 && at.g < 60 && at.b < 60) << c.x << "," << c.y;
        // The mirror point across the centre shows no body.
        EXPECT_LT(shot.At(1280 - c.x + (c.x == 640 ? 100 : 0), 720 - c.y).r, 200);
    }
}

// Lines go to a list the test owns, as the services die inside RunWindowed.
struct ListLog : platform::Log {
    // Must point at a list before the first line arrives, and that list must outlive the log.
    std::vector<std::string>* lines = nullptr;
    void Line(std::string_view line) override { lines->emplace_back(line); }
};

// The window's icon is kept with the other art, so a later launch does not rasterise it.
TEST(Window, TheIconIsKeptOnDiskWithTheOtherArt) {
    rpstest::TempDir cache;
    const char* before = std::getenv("XDG_CACHE_HOME");
    // Copied, because the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    const std::string kept = before != nullptr ? before : "";
    // A fresh folder, set before DefaultCacheDir is called, so an entry left by an earlier run
    // cannot satisfy the test.
    setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    std::ifstream in(app::AssetsDir() / "icon.svg", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The path is worked out from the picture's text and a size of 64 x 64, so the test finds the
    // entry only if the window rasterises the icon from the same text at that size.
    const auto entry = app::RasterCache(app::DefaultCacheDir()).EntryPath(svg, 64, 64);
    EXPECT_FALSE(std::filesystem::exists(entry));
    std::vector<std::string> presses;
    RunTestScene({}, presses, 1);
    EXPECT_TRUE(std::filesystem::exists(entry)) << entry;
    // A variable that was not set before is removed again rather than left empty, so later tests
    // in this process see the environment as it was.
    if (before != nullptr) {
        setenv("XDG_CACHE_HOME", kept.c_str(), 1);
    } else {
        unsetenv("XDG_CACHE_HOME");
    }
}

TEST(Window, NoDisplayIsOneLineAndExitCodeOne) {
    UseHeadlessDrivers();
    // Called after UseHeadlessDrivers, so getenv does not return null here, and copied before the
    // variable is overwritten.
    const std::string driver = std::getenv("SDL_VIDEODRIVER");
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::vector<std::string> lines;
    auto log = std::make_unique<ListLog>();
    log->lines = &lines;
    platform::EngineServices services;
    services.log = std::move(log);
    std::vector<std::string> presses;
    const int code = app::RunWindowed({}, TestScene(presses), std::move(services));
    // Restored ahead of the checks, because a failing ASSERT leaves the test at once and later
    // tests would inherit the bad driver name.
    setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    EXPECT_EQ(code, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no display available (no-such-driver"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("--headless --script FILE"), std::string::npos);
}

TEST(WindowState, ReadsKeptValuesAndFallsBack) {
    platform::Files files(std::filesystem::temp_directory_path());
    platform::Log log;
    // An unset option lets the kept value decide, and a set one wins over it: the third case keeps
    // 1 but asks for false, and gets a window. Negative, huge and NaN sizes give 1280 x 720. A
    // size of 640 x 360 is exactly half the canvas and is still accepted.
    const struct {
        std::vector<std::pair<std::string, float>> kept;
        std::optional<bool> option;
        app::WindowState expected;
    } cases[] = {
        {{}, {}, {1280, 720, false}},
        {{{"WindowWidth", 1000}, {"WindowHeight", 600}, {"WindowFullscreen", 1}},
         {},
         {1000, 600, true}},
        {{{"WindowFullscreen", 1}}, false, {1280, 720, false}},
        {{}, true, {1280, 720, true}},
        {{{"WindowWidth", -5}, {"WindowHeight", 1e9f}}, {}, {1280, 720, false}},
        {{{"WindowWidth", std::nanf("")}}, {}, {1280, 720, false}},
        // Below half the canvas the smallest texts would no longer read.
        {{{"WindowWidth", 400}, {"WindowHeight", 225}}, {}, {1280, 720, false}},
        {{{"WindowWidth", 640}, {"WindowHeight", 360}}, {}, {640, 360, false}},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so values set in memory for one do not reach the next.
        platform::Preferences preferences(files, log, "");
        for (const auto& [key, value] : c.kept) {
            preferences.SetFloat(key, value);
        }
        app::WindowOptions options;
        options.fullscreen = c.option;
        const app::WindowState state = app::LoadWindowState(preferences, options);
        EXPECT_EQ(state.width, c.expected.width);
        EXPECT_EQ(state.height, c.expected.height);
        EXPECT_EQ(state.fullscreen, c.expected.fullscreen);
    }
}

TEST(WindowState, ShrinksToTheDisplaysUsableAreaAt16By9) {
    // A size that does not fit is replaced by a 16:9 one filling the usable area, not scaled down:
    // 1000 x 900 on 1024 x 768 becomes 1024 x 576, wider than it was. Fractions are dropped: a
    // height of 1040 allows a width of 1848.9, so 1848, and that gives a height of 1039.5, so
    // 1039.
    const struct {
        int width, height;             // kept or first
        int usableWidth, usableHeight; // the display without its panels
        int fitWidth, fitHeight;
    } cases[] = {
        {1280, 720, 800, 600, 800, 450},      // the first window on an 800 x 600 display
        {1280, 720, 1920, 1040, 1280, 720},   // fits as it is
        {2560, 1440, 1920, 1040, 1848, 1039}, // kept from a larger screen: the height decides
        {1000, 900, 1024, 768, 1024, 576},    // not 16:9 and too tall
        {1000, 600, 1024, 768, 1000, 600},    // not 16:9 but fits: the player's own shape
        {1280, 720, 0, 0, 1280, 720},         // no display size known
    };
    for (const auto& c : cases) {
        const app::WindowState fit =
            app::FitToDisplay({c.width, c.height, false}, c.usableWidth, c.usableHeight);
        EXPECT_EQ(fit.width, c.fitWidth) << c.width << "x" << c.height << " on " << c.usableWidth;
        EXPECT_EQ(fit.height, c.fitHeight) << c.width << "x" << c.height << " on " << c.usableWidth;
    }
}

TEST(WindowState, KeptAcrossRunsThroughThePreferencesFile) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rps_window_prefs_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "prefs.json").string();
    // Builds a new set of services over the same folder for each use, as RunWindowed takes its set
    // over. What passes from one to the next goes through the file.
    const auto services = [&] {
        platform::EngineServices s;
        s.log = std::make_unique<platform::CapturingLog>();
        s.files = std::make_unique<platform::Files>(dir);
        // Made last, as it is handed the files and the log by reference. Moving the services moves
        // the owning pointers, not the objects, so those references stay good.
        s.preferences = std::make_unique<platform::Preferences>(*s.files, *s.log, path);
        return s;
    };
    {
        auto s = services();
        app::SaveWindowState(*s.preferences, {1000, 600, false});
        s.preferences->Save();
    }
    UseHeadlessDrivers();
    std::vector<std::string> presses;
    app::WindowOptions options;
    options.screenshot = (dir / "shot.png").string();
    options.frames = 2;
    // Differs from the false just saved, so finding true afterwards proves that the run wrote its
    // own state.
    options.fullscreen = true;
    ASSERT_EQ(app::RunWindowed(options, TestScene(presses), services()), 0);

    auto s = services();
    const app::WindowState state = app::LoadWindowState(*s.preferences, {});
    // The size saved before the run, not the display's: running in fullscreen must not replace the
    // windowed size.
    EXPECT_EQ(state.width, 1000);
    EXPECT_EQ(state.height, 600);
    EXPECT_TRUE(state.fullscreen);

    // Remembered from a larger screen: the offscreen display is 1024 x 768.
    {
        auto kept = services();
        app::SaveWindowState(*kept.preferences, {1600, 900, false});
        kept.preferences->Save();
    }
    // Overrides the fullscreen state kept by the first run, so that the kept size is put to use.
    options.fullscreen = false;
    ASSERT_EQ(app::RunWindowed(options, TestScene(presses), services()), 0);
    SDL_Rect usable{};
    // The window run is over, so the test starts SDL's video itself to ask for the display's
    // usable area.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    SDL_Quit();
    auto after = services();
    const app::WindowState shrunk = app::LoadWindowState(*after.preferences, {});
    EXPECT_LE(shrunk.width, usable.w);
    EXPECT_LE(shrunk.height, usable.h);
    // Exact only when the fitted size divides evenly, as on a 1024-wide display: 1024 x 576 gives
    // 9216 on both sides, whereas 1848 x 1039 would not match.
    EXPECT_EQ(shrunk.width * 9, shrunk.height * 16);
    std::filesystem::remove_all(dir);
}

} // namespace
