/*
 * Runs the windowed game on SDL's offscreen or dummy drivers and checks both the final picture and
 * the scene reached. RunScreen starts in an added Boot scene, where a GoTo component prepares the
 * match state and then loads the screen under test; a callback injects events and records the
 * visible texts. The resulting Shot joins those texts to the saved screenshot, so a test can look
 * for each text's colour inside its box. The second test uses the same path to send mouse,
 * keyboard and gamepad events.
 */
#include "../support/Pixels.hpp"
#include "../support/World.hpp"
#include "app/Game.hpp"
#include "app/Renderer.hpp"
#include "app/Window.hpp"
#include "content/Scenes.hpp"
#include "content/Services.hpp"
#include "match/GameManager.hpp"
#include "platform/Files.hpp"
#include "stats/Stats.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using platform::Engine;

// Loads the screen under test as soon as the services are up.
class GoTo : public platform::Component {
public:
    std::string scene;
    // Optional; runs just before the scene loads, so the screen is built from the state it leaves
    // behind.
    std::function<void()> prepare;

protected:
    void OnFirstFrame() override {
        if (prepare) {
            prepare();
        }
        engine().LoadScene(scene);
    }
};

struct DrawnText {
    std::string name;
    std::string text;
    platform::Rect rect;
    platform::Color color;
};

struct Shot {
    // SDL surfaces need SDL_FreeSurface rather than delete, hence the custom deleter. The pointer
    // stays null if the picture could not be loaded, and the pixel methods below must not be
    // called then.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface{nullptr, SDL_FreeSurface};
    std::string scene;
    std::vector<DrawnText> texts;

    SDL_Color At(int x, int y) const { return rpstest::PixelAt(*surface, x, y); }
    // Pixels of the rect in the text's own colour: the glyphs' solid middles.
    int InColour(const DrawnText& t) const {
        // Counts pixels whose three channels each differ by less than 12 from the text's colour,
        // which leaves out most blended glyph edges. A channel of 0.5 becomes 128, so 117 to 139
        // pass. The box is clamped to the 1280 x 720 canvas, so a text partly outside it cannot
        // cause a read beyond the picture.
        int count = 0;
        const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255)); };
        for (int y = std::max(0, int(t.rect.y)); y < std::min(720, int(t.rect.y + t.rect.h)); ++y) {
            for (int x = std::max(0, int(t.rect.x)); x < std::min(1280, int(t.rect.x + t.rect.w));
                 ++x) {
                const SDL_Color c = At(x, y);
                count += std::abs(c.r - channel(t.color.r)) < 12 &&
                         std::abs(c.g - channel(t.color.g)) < 12 &&
                         std::abs(c.b - channel(t.color.b)) < 12;
            }
        }
        return count;
    }
    // Distinct colours over the whole canvas: a blank or failed frame has a handful.
    std::size_t Colours() const {
        // Every fourth pixel both ways gives 320 x 180 samples, enough to tell a drawn screen from
        // a blank one. Red, green and blue are packed into one integer as the key, so equal
        // colours share an entry.
        std::map<Uint32, int> seen;
        for (int y = 0; y < 720; y += 4) {
            for (int x = 0; x < 1280; x += 4) {
                const SDL_Color c = At(x, y);
                ++seen[Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b];
            }
        }
        return seen.size();
    }
};

// Runs the real game in a window on the offscreen driver, starting on `scene`, for `frames`
// frames; events are pushed before the frames given.
Shot RunScreen(const std::string& scene, int frames, std::function<void()> prepare = {},
               std::vector<std::pair<std::uint64_t, SDL_Event>> events = {},
               const std::string& shotName = {}) {
    // The final 0 keeps a driver already set in the environment, while the 1 on the audio line
    // overrides it.
    setenv("SDL_VIDEODRIVER", "offscreen", 0); // the sanitizer run picks "dummy"
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    rpstest::TempDir dir;
    const std::string file = dir.File("shot.png");
    app::CommandLine options;
    options.screenshot = file;
    options.frames = frames;
    options.dataDir = dir.path().string();
    options.seed = 3;
    platform::SceneTable scenes = content::Scenes();
    // Boot takes the place of the game's own first scene, so the services and the prepared state
    // exist before the screen under test is built.
    scenes.firstScene = "Boot";
    scenes.builders["Boot"] = [scene, prepare](Engine& engine) {
        content::AddServices(engine);
        auto& go = engine.CreateObject("GoTo").AddComponent<GoTo>();
        go.scene = scene;
        go.prepare = prepare;
    };
    Shot shot;
    auto services = app::MakeServices(options, nullptr, std::make_unique<platform::CapturingLog>());
    const int code =
        app::RunWindowed(options, std::move(scenes), std::move(services), [&](Engine& engine) {
            for (const auto& [frame, event] : events) {
                // Matching on the frame number pushes each event once and lets a press and its
                // release fall in different frames.
                if (engine.frameCount() == frame) {
                    SDL_Event copy = event;
                    SDL_PushEvent(&copy);
                }
            }
            shot.scene = engine.activeScene();
            // The scene and the texts are replaced on each call, so after the run they describe
            // the last frame seen, not a mixture of frames.
            shot.texts.clear();
            for (const platform::Object* o : engine.Objects()) {
                const auto* text = o->GetComponent<platform::Text>();
                // Only texts that are practically opaque count, taking their group's fade into
                // account: a half-faded text is blended with its background and would fail the
                // colour check in InColour.
                if (o->rect && o->activeInHierarchy() && text != nullptr && !text->text.empty() &&
                    text->color.a * platform::GroupAlpha(*o) > 0.99f) {
                    shot.texts.push_back({o->name(), text->text, app::CanvasRect(*o), text->color});
                }
            }
        });
    EXPECT_EQ(code, 0);
    // RPS_SHOTS_DIR keeps every screen's picture for a person to look at.
    if (const char* keep = std::getenv("RPS_SHOTS_DIR"); keep != nullptr && *keep != '\0') {
        // With an error code, a failed copy does not throw, so a missing folder cannot fail the
        // test.
        std::error_code ec;
        std::filesystem::copy_file(
            file, std::filesystem::path(keep) / ((shotName.empty() ? scene : shotName) + ".png"),
            std::filesystem::copy_options::overwrite_existing, ec);
    }
    // The picture is loaded while the temporary folder is still in scope; the surface then no
    // longer depends on the file.
    shot.surface.reset(IMG_Load(file.c_str()));
    EXPECT_NE(shot.surface, nullptr) << IMG_GetError();
    return shot;
}

// Every screen draws: not blank, and each visible text in its own colour inside its box.
TEST(GameScreens, EachScreenDrawsItsTextsWhereTheLayoutPutsThem) {
    // The frame count decides which moment is photographed: 3 frames are enough for a still
    // screen, while the result scene gets 600 so that its closing texts are up. An empty mustShow,
    // as for Credits, leaves the general checks on colours and boxes.
    const struct {
        const char* scene;
        int frames;
        bool duo;
        std::vector<std::string> mustShow;
        bool damagedDuoFile = false;
    } cases[] = {
        {"Menu", 3, false, {"OnePlayerText", "TwoPlayersText", "StatsText", "CreditsText"}},
        {"PlayerOneTurn", 3, false, {"RoundText", "Player1Text", "RockText"}},
        {"PlayerTwoTurn", 3, true, {"RoundText", "Player2Text", "ScissorsText"}},
        {"PlayerTwoTurn", 70, false, {"RoundText", "Player2Text"}},
        {"ResultScene", 60 * 10, false, {"RoundText", "WinnerText", "ResetText", "MenuText"}},
        {"Stats", 3, false, {"soloGameWin", "rockPer", "duoRoundDraw"}},
        {"Stats", 3, false, {"soloGameWin", "playerOneWin", "playerTwoWin"}, true},
        {"Credits", 3, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.duo ? " (duo)" : "") +
                     (c.damagedDuoFile ? " (damaged duo file)" : ""));
        const bool duo = c.duo;
        const bool damaged = c.damagedDuoFile;
        const std::string scene = c.scene;
        // Runs inside the Boot scene, once the services' static instances exist, and not at this
        // point in the loop.
        const auto prepare = [duo, damaged, scene] {
            if (damaged) {
                // The temporary stream closes at the end of the statement, so the bad file is
                // complete on disk before the Stats screen loads. That case then expects the solo
                // and duo figures to show all the same.
                std::ofstream(rps::Stats::instance->engine().files().PersistentDataPath() +
                              rps::Stats::kDuoFile)
                    << "not a statistics file";
            }
            auto& g = *rps::GameManager::instance;
            g.isTwoPlayer = duo;
            if (scene == "PlayerTwoTurn" || scene == "ResultScene") {
                // Player one has chosen Rock in round one.
                g.player1Choose = 3;
                g.player1Turn = false;
                // The second player's turn is on only for the turn screen; in the result scene
                // both turns are over.
                g.player2Turn = scene == "PlayerTwoTurn";
            }
            // The result needs a second hand as well: the computer's in solo mode, player two's in
            // duo mode.
            if (scene == "ResultScene") {
                (duo ? g.player2Choose : g.botChoose) = 1;
            }
        };
        const Shot shot = RunScreen(c.scene, c.frames, prepare, {},
                                    damaged ? std::string(c.scene) + "-damaged" : std::string());
        // The checks below read pixels from the surface, so the test has to stop here when there
        // is none.
        ASSERT_NE(shot.surface, nullptr);
        EXPECT_EQ(shot.scene, c.scene);
        EXPECT_GT(shot.Colours(), 40u) << "the frame looks blank";
        for (const auto& name : c.mustShow) {
            EXPECT_TRUE(std::any_of(shot.texts.begin(), shot.texts.end(),
                                    [&](const DrawnText& t) { return t.name == name; }))
                << name << " is not showing";
        }
        for (const DrawnText& t : shot.texts) {
            const bool onCanvas = t.rect.x >= 0 && t.rect.y >= 0 && t.rect.x + t.rect.w <= 1280 &&
                                  t.rect.y + t.rect.h <= 720;
            if (!onCanvas) {
                continue; // a credits line still below the edge
            }
            EXPECT_GT(shot.InColour(t), 20) << t.name << " (\"" << t.text << "\") is not drawn";
        }
    }
}

SDL_Event Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

// An event pushed straight into SDL's queue needs no connected gamepad.
SDL_Event Pad(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = button;
    e.cbutton.state = SDL_PRESSED;
    return e;
}

// Serves for both press and release; the button state follows from the type.
SDL_Event Mouse(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Sint32>(x);
    e.button.y = static_cast<Sint32>(y);
    return e;
}

// The menu's buttons work by mouse and by keyboard alone, and a choice key works on a turn.
TEST(GameScreens, MouseAndKeysReachTheMenuAndTheHands) {
    // The one-player button's centre, from the menu's layout.
    const Shot byMouse = RunScreen(
        "Menu", 10, {},
        {{3, Mouse(SDL_MOUSEBUTTONDOWN, 640, 255)}, {4, Mouse(SDL_MOUSEBUTTONUP, 640, 255)}});
    // The press and the release hit the same point one frame apart, which makes a full click.
    // Events start at frame 3 because the first frame belongs to Boot, which still has to load the
    // menu.
    EXPECT_EQ(byMouse.scene, "PlayerOneTurn");

    // With nothing focused, Tab goes to the first button and Return presses it, so no pointer is
    // needed.
    const Shot byKeys = RunScreen("Menu", 10, {}, {{3, Key(SDLK_TAB)}, {4, Key(SDLK_RETURN)}});
    EXPECT_EQ(byKeys.scene, "PlayerOneTurn");

    const Shot byChoiceKey = RunScreen("PlayerOneTurn", 10, {}, {{3, Key(SDLK_r)}});
    // Choosing Rock with the R key ends player one's turn, and the change of scene shows that the
    // key arrived.
    EXPECT_EQ(byChoiceKey.scene, "PlayerTwoTurn");

    // A gamepad alone: the d-pad brings up the focus, A presses, B goes back.
    const Shot byPad =
        RunScreen("Menu", 12, {},
                  {{3, Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN)}, {4, Pad(SDL_CONTROLLER_BUTTON_A)}});
    EXPECT_EQ(byPad.scene, "PlayerOneTurn");
    const Shot backByPad = RunScreen("Stats", 10, {}, {{3, Pad(SDL_CONTROLLER_BUTTON_B)}});
    EXPECT_EQ(backByPad.scene, "Menu");
}

} // namespace
