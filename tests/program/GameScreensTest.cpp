#include "../online/Headless.hpp"
#include "../support/Pixels.hpp"
#include "../support/World.hpp"
#include "computer/CleverComputer.hpp"
#include "content/Scenes.hpp"
#include "content/Services.hpp"
#include "match/GameManager.hpp"
#include "online/OnlineService.hpp"
#include "platform/Files.hpp"
#include "program/GameHooks.hpp"
#include "program/OnlineStart.hpp"
#include "program/Wiring.hpp"
#include "render/Projection.hpp"
#include "render/Renderer.hpp"
#include "screens/ResultEffects.hpp"
#include "screens/Settings.hpp"
#include "stats/Stats.hpp"
#include "window/Window.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using platform::Engine;

// Loads the screen under test as soon as the services are up.
class GoTo : public platform::Component {
public:
    std::string scene;
    std::function<void(Engine&)> prepare;

protected:
    void OnFirstFrame() override {
        if (prepare) {
            prepare(engine());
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
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface{nullptr, SDL_FreeSurface};
    std::string scene;
    std::vector<DrawnText> texts;
    // Where the result screen's track is drawn, when there is one.
    std::optional<platform::Rect> track;
    // The box of every active widget, by its object's name.
    std::map<std::string, platform::Rect> boxes;

    SDL_Color At(int x, int y) const { return rpstest::PixelAt(*surface, x, y); }
    // Pixels of the rect in the text's own colour: the glyphs' solid middles.
    int InColour(const DrawnText& t) const {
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
// frames; events are pushed before the frames given. The picture is kept as keepAs, or as the
// scene's name.
Shot RunScreen(const std::string& scene, int frames, std::function<void(Engine&)> prepare = {},
               std::vector<std::pair<std::uint64_t, SDL_Event>> events = {},
               const std::string& keepAs = "") {
    setenv("SDL_VIDEODRIVER", "offscreen", 0); // the sanitizer run picks "dummy"
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    rpstest::TempDir dir;
    const std::string file = dir.File("shot.png");
    app::CommandLine options;
    options.screenshot = file;
    options.frames = frames;
    options.dataDir = dir.path().string();
    options.seed = 3;
    options.port = 0; // the online screen may host: on a port nobody else has
    platform::SceneTable scenes = content::Scenes();
    scenes.firstScene = "Boot";
    scenes.builders["Boot"] = [scene, prepare](Engine& engine) {
        content::AddServices(engine);
        auto& go = engine.CreateObject("GoTo").AddComponent<GoTo>();
        go.scene = scene;
        go.prepare = prepare;
    };
    Shot shot;
    auto services = app::MakeServices(options, nullptr, std::make_unique<platform::CapturingLog>());
    const int code = app::RunWindowed(
        app::WindowOptionsFor(options), std::move(scenes), std::move(services),
        [&](Engine& engine) {
            for (const auto& [frame, event] : events) {
                if (engine.frameCount() == frame) {
                    SDL_Event copy = event;
                    SDL_PushEvent(&copy);
                }
            }
            shot.scene = engine.activeScene();
            shot.texts.clear();
            const platform::Object* track = engine.Find("wrestlerTrack");
            shot.track = track != nullptr
                             ? app::BodyCanvasRect(engine, *track, app::ComputeStageEffects(engine))
                             : std::nullopt;
            shot.boxes.clear();
            for (const platform::Object* o : engine.Objects()) {
                if (o->rect && o->activeInHierarchy()) {
                    shot.boxes[o->name()] = app::CanvasRect(*o);
                }
            }
            for (const platform::Object* o : engine.Objects()) {
                const auto* text = o->GetComponent<platform::Text>();
                if (o->rect && o->activeInHierarchy() && text != nullptr && !text->text.empty() &&
                    text->color.a * platform::GroupAlpha(*o) > 0.99f) {
                    shot.texts.push_back({o->name(), text->text, app::CanvasRect(*o), text->color});
                }
            }
        });
    EXPECT_EQ(code, 0);
    // RPS_SHOTS_DIR keeps every screen's picture for a person to look at.
    if (const char* keep = std::getenv("RPS_SHOTS_DIR"); keep != nullptr && *keep != '\0') {
        std::error_code ec;
        std::filesystem::copy_file(
            file, std::filesystem::path(keep) / ((keepAs.empty() ? scene : keepAs) + ".png"),
            std::filesystem::copy_options::overwrite_existing, ec);
    }
    shot.surface.reset(IMG_Load(file.c_str()));
    EXPECT_NE(shot.surface, nullptr) << IMG_GetError();
    return shot;
}

// Every screen draws: not blank, and each visible text in its own colour inside its box.
TEST(GameScreens, EachScreenDrawsItsTextsWhereTheLayoutPutsThem) {
    const struct {
        const char* scene;
        int frames;
        bool duo;
        std::vector<std::string> mustShow;
        bool damagedDuoFile = false;
    } cases[] = {
        {"Menu", 3, false, {"OnePlayerText", "TwoPlayersText", "StatsText", "CreditsText"}},
        {"PlayerOneTurn",
         3,
         false,
         {"RoundText", "Player1Text", "RockText", "RockKey", "ScoreText"}},
        {"PlayerTwoTurn", 3, true, {"RoundText", "Player2Text", "ScissorsText", "ScissorsKey"}},
        {"PlayerTwoTurn", 70, false, {"RoundText", "Player2Text"}},
        {"ResultScene", 60 * 10, false, {"RoundText", "WinnerText", "ResetText", "MenuText"}},
        {"Stats", 3, false, {"soloGameWin", "rockPer", "duoRoundDraw"}},
        {"Stats", 3, false, {"soloGameWin", "playerOneWin", "playerTwoWin"}, true},
        {"Credits", 3, false, {}},
        {"Online", 3, false, {"HostMatchText", "JoinMatchText", "BackText"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.duo ? " (duo)" : "") +
                     (c.damagedDuoFile ? " (damaged duo file)" : ""));
        const bool duo = c.duo;
        const bool damaged = c.damagedDuoFile;
        const std::string scene = c.scene;
        const auto prepare = [duo, damaged, scene](Engine& engine) {
            if (damaged) {
                std::ofstream(engine.files().PersistentDataPath() + rps::Stats::kDuoFile)
                    << "not a statistics file";
            }
            auto& g = *engine.Service<rps::GameManager>();
            g.isTwoPlayer = duo;
            if (scene == "PlayerTwoTurn" || scene == "ResultScene") {
                // Player one has chosen Rock in round one.
                g.player1Choose = 3;
                g.player1Turn = false;
                g.player2Turn = scene == "PlayerTwoTurn";
            }
            if (scene == "ResultScene") {
                (duo ? g.player2Choose : g.botChoose) = 1;
            }
            if (scene == "Stats") {
                // No files: the screen keeps these, and draws the hands' bars from them.
                auto& stats = *engine.Service<rps::Stats>();
                stats.rockCount = 3;
                stats.paperCount = 1;
                stats.scissorsCount = 2;
                stats.totalCount = 6;
            }
        };
        const Shot shot = RunScreen(c.scene, c.frames, prepare, {},
                                    damaged ? std::string(c.scene) + "-damaged" : std::string());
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

// WCAG's relative luminance of an sRGB colour.
double Luminance(double r, double g, double b) {
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// The contrast ratio of a text's colour against the pixels behind it: those of its box that lie
// more than a few pixels from any of its glyphs (so neither the glyphs' smoothed edges nor an
// outline count), taking the 2% of them nearest the text's own luminance.
double ContrastBehind(const Shot& shot, const DrawnText& t) {
    const int x0 = std::max(0, int(t.rect.x));
    const int y0 = std::max(0, int(t.rect.y));
    const int x1 = std::min(1280, int(t.rect.x + t.rect.w));
    const int y1 = std::min(720, int(t.rect.y + t.rect.h));
    const int w = x1 - x0;
    const int h = y1 - y0;
    if (w <= 0 || h <= 0) {
        return 0;
    }
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255)); };
    std::vector<char> ink(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const SDL_Color c = shot.At(x0 + x, y0 + y);
            const int distance = std::abs(c.r - channel(t.color.r)) +
                                 std::abs(c.g - channel(t.color.g)) +
                                 std::abs(c.b - channel(t.color.b));
            ink[y * w + x] = distance < 90 ? 1 : 0;
        }
    }
    constexpr int kClear = 6;
    std::vector<double> behind;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool nearInk = false;
            for (int dy = -kClear; dy <= kClear && !nearInk; ++dy) {
                for (int dx = -kClear; dx <= kClear && !nearInk; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    nearInk = nx >= 0 && ny >= 0 && nx < w && ny < h && ink[ny * w + nx];
                }
            }
            if (!nearInk) {
                const SDL_Color c = shot.At(x0 + x, y0 + y);
                behind.push_back(Luminance(c.r / 255.0, c.g / 255.0, c.b / 255.0));
            }
        }
    }
    if (behind.empty()) {
        return 0;
    }
    const double text = Luminance(t.color.r, t.color.g, t.color.b);
    std::sort(behind.begin(), behind.end());
    // The worst of the background for this text: its lightest part behind a light text, its
    // darkest behind a dark one.
    const double nearest = text > behind[behind.size() / 2] ? behind[behind.size() * 98 / 100]
                                                            : behind[behind.size() * 2 / 100];
    return (std::max(text, nearest) + 0.05) / (std::min(text, nearest) + 0.05);
}

bool Overlap(platform::Rect a, platform::Rect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// At the announcement of a round and of a match, no text's box runs into another's or into the
// track, and every text stands out from what is behind it by WCAG AA's 4.5:1.
TEST(GameScreens, TheAnnouncementsTextsKeepClearAndReadable) {
    const struct {
        const char* moment;
        int frames;
        bool decided;
        std::vector<std::string> mustShow;
    } cases[] = {
        {"match announced",
         60 * 12 + 30,
         true,
         {"RoundText", "WinnerText", "HandsText", "p1rounds", "p2rounds", "ResetText", "MenuText"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        const bool decided = c.decided;
        const Shot shot = RunScreen("ResultScene", c.frames, [decided](Engine& engine) {
            auto& g = *engine.Service<rps::GameManager>();
            g.isTwoPlayer = false;
            g.player1Turn = false;
            // Rock against Scissor: player one wins the round, and with a round won before, the
            // match.
            if (decided) {
                g.player1Choose = 3;
                g.botChoose = 2;
                g.player1Choose2 = 3;
                g.botChoose2 = 1;
                g.player1Rounds = 1;
                g.botRounds = 0;
                g.totalRounds = 1;
            } else {
                g.player1Choose = 3;
                g.botChoose = 1;
            }
        });
        ASSERT_NE(shot.surface, nullptr);
        ASSERT_TRUE(shot.track.has_value());
        for (const auto& name : c.mustShow) {
            EXPECT_TRUE(std::any_of(shot.texts.begin(), shot.texts.end(),
                                    [&](const DrawnText& t) { return t.name == name; }))
                << name << " is not showing";
        }
        for (std::size_t i = 0; i < shot.texts.size(); ++i) {
            const DrawnText& t = shot.texts[i];
            EXPECT_FALSE(Overlap(t.rect, *shot.track)) << t.name << " runs into the track";
            for (std::size_t j = i + 1; j < shot.texts.size(); ++j) {
                EXPECT_FALSE(Overlap(t.rect, shot.texts[j].rect))
                    << t.name << " runs into " << shot.texts[j].name;
            }
            EXPECT_GE(ContrastBehind(shot, t), 4.5) << t.name << " (\"" << t.text << "\")";
        }
    }
}

// The lines that lie over whatever the screen shows behind them read by 4.5:1 too: the result
// screen's hint at every moment of the fight before the buttons, and the menu's notice of how an
// online match ended, in the middle of the screen.
TEST(GameScreens, TheHintAndTheOnlineNoticeRead) {
    for (const int frames : {20, 200, 300, 380, 450, 520}) {
        SCOPED_TRACE(frames);
        const Shot shot = RunScreen("ResultScene", frames, [](Engine& engine) {
            auto& g = *engine.Service<rps::GameManager>();
            g.player1Turn = false;
            g.player1Choose = 3;
            g.botChoose = 1;
        });
        ASSERT_NE(shot.surface, nullptr);
        const auto hint = std::find_if(shot.texts.begin(), shot.texts.end(),
                                       [](const DrawnText& t) { return t.name == "SpeedUpHint"; });
        ASSERT_NE(hint, shot.texts.end());
        EXPECT_GE(ContrastBehind(shot, *hint), 4.5);
    }
    const Shot menu = RunScreen(
        "Menu", 3,
        [](Engine& engine) {
            online::OnlineService::Notice(engine) =
                "No answer from 192.168.1.5:47800: is a match hosted there, and does its firewall "
                "let UDP 47800 in?";
        },
        {}, "MenuWithOnlineNotice");
    const auto notice = std::find_if(menu.texts.begin(), menu.texts.end(),
                                     [](const DrawnText& t) { return t.name == "NoticeText"; });
    ASSERT_NE(notice, menu.texts.end());
    EXPECT_EQ(notice->text.substr(0, 15), "No answer from ");
    EXPECT_FLOAT_EQ(notice->rect.x + notice->rect.w / 2, 640) << "in the middle";
    EXPECT_GE(notice->rect.h, 60) << "as large as the screen's other lines";
    EXPECT_GE(ContrastBehind(menu, *notice), 4.5);
}

SDL_Event Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event Pad(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = button;
    e.cbutton.state = SDL_PRESSED;
    return e;
}

SDL_Event Mouse(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Sint32>(x);
    e.button.y = static_cast<Sint32>(y);
    return e;
}

// Esc brings up the menu's quit question and a turn screen's question before leaving; the
// result screen shows its speed-up hint while the fight plays.
TEST(GameScreens, QuestionsAndHintsAreDrawnOverTheirScreens) {
    const struct {
        const char* scene;
        int frames;
        bool escape;
        const char* shot;
        std::vector<std::string> mustShow;
    } cases[] = {
        {"Menu", 30, true, "QuitQuestion", {"QuitQuestionText", "YesText", "NoText"}},
        {"PlayerOneTurn", 30, true, "LeaveQuestion", {"LeaveQuestionText", "YesText", "NoText"}},
        {"ResultScene", 180, false, "SpeedUpHint", {"SpeedUpHint"}},
        {"PlayerOneTurn",
         3,
         false,
         "TurnKeysAndScore",
         {"RockKey", "PaperKey", "ScissorsKey", "ScoreText"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        const std::string scene = c.scene;
        std::vector<std::pair<std::uint64_t, SDL_Event>> events;
        if (c.escape) {
            events.emplace_back(25, Key(SDLK_ESCAPE));
        }
        const Shot shot = RunScreen(
            c.scene, c.frames,
            [scene](Engine& engine) {
                auto& g = *engine.Service<rps::GameManager>();
                if (scene == "ResultScene") {
                    g.player1Choose = 3;
                    g.botChoose = 1;
                    g.player1Turn = false;
                } else if (scene == "PlayerOneTurn") {
                    // Round two, after a won round one.
                    g.player1Choose = 3;
                    g.botChoose = 1;
                    g.player1Rounds = 1;
                    g.totalRounds = 1;
                }
            },
            events, c.shot);
        ASSERT_NE(shot.surface, nullptr);
        for (const auto& name : c.mustShow) {
            const auto drawn = std::find_if(shot.texts.begin(), shot.texts.end(),
                                            [&](const DrawnText& t) { return t.name == name; });
            ASSERT_NE(drawn, shot.texts.end()) << name << " is not showing";
            EXPECT_GT(shot.InColour(*drawn), 20) << name << " is not drawn";
            if (name == "ScoreText") {
                EXPECT_EQ(drawn->text, "1 \u2013 0");
            }
        }
    }
}

// With no touch screen, as on the offscreen driver, the splash asks for a click or a key; the
// headless game, which has no device, keeps "TAP TO START".
TEST(GameScreens, TheSplashInvitesTheInputTheDeviceHas) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    rpstest::TempDir dir;
    app::CommandLine options;
    options.screenshot = dir.File("splash.png");
    options.frames = 2;
    options.dataDir = dir.path().string();
    std::string invite;
    ASSERT_EQ(app::RunWindowed(
                  app::WindowOptionsFor(options), content::Scenes(),
                  app::MakeServices(options, nullptr, std::make_unique<platform::CapturingLog>()),
                  [&](Engine& engine) {
                      if (const auto* o = engine.Find("text")) {
                          invite = o->GetComponent<platform::Text>()->text;
                      }
                  }),
              0);
    EXPECT_EQ(invite, "CLICK OR PRESS ANY KEY");

    rpstest::WorldOptions headless;
    headless.scenes = content::Scenes();
    rpstest::World world(std::move(headless));
    world.Frames(1);
    EXPECT_EQ(world.TextOf("text"), "TAP TO START");
}

// The menu's buttons work by mouse and by keyboard alone, and a choice key works on a turn. The
// screen under test loads in frame 1 and takes presses once it has settled, 0.3 s later.
TEST(GameScreens, MouseAndKeysReachTheMenuAndTheHands) {
    constexpr std::uint64_t kSettled = 21;
    // The one-player button's centre, from the menu's layout.
    const Shot byMouse = RunScreen("Menu", 30, {},
                                   {{kSettled, Mouse(SDL_MOUSEBUTTONDOWN, 640, 255)},
                                    {kSettled + 1, Mouse(SDL_MOUSEBUTTONUP, 640, 255)}});
    EXPECT_EQ(byMouse.scene, "PlayerOneTurn");

    const Shot byKeys =
        RunScreen("Menu", 30, {}, {{kSettled, Key(SDLK_TAB)}, {kSettled + 1, Key(SDLK_RETURN)}});
    EXPECT_EQ(byKeys.scene, "PlayerOneTurn");

    const Shot byChoiceKey = RunScreen("PlayerOneTurn", 30, {}, {{kSettled, Key(SDLK_r)}});
    EXPECT_EQ(byChoiceKey.scene, "PlayerTwoTurn");

    // A gamepad alone: the d-pad brings up the focus, A presses, B goes back.
    const Shot byPad = RunScreen("Menu", 32, {},
                                 {{kSettled, Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN)},
                                  {kSettled + 1, Pad(SDL_CONTROLLER_BUTTON_A)}});
    EXPECT_EQ(byPad.scene, "PlayerOneTurn");
    const Shot backByPad = RunScreen("Stats", 30, {}, {{kSettled, Pad(SDL_CONTROLLER_BUTTON_B)}});
    EXPECT_EQ(backByPad.scene, "Menu");

    // Pressed at once, a key acts: it repeats no press that left a screen before.
    const Shot atOnce = RunScreen("PlayerOneTurn", 30, {}, {{3, Key(SDLK_r)}});
    EXPECT_EQ(atOnce.scene, "PlayerTwoTurn");
}

// Once picked, the clever computer shows in the menu in place of the fair one, and its record
// against the player stands under the solo column of the statistics.
TEST(GameScreens, TheCleverComputerShowsInTheMenuAndItsRecordOnTheStatistics) {
    const auto pickAndPlay = [](Engine& engine) {
        auto& clever = *engine.Service<rps::CleverComputer>();
        clever.Choose(true);
        // Scissor against Rock, Rock against Scissor, Paper against Paper.
        for (const auto& [player, computer, times] : {std::tuple{1, 3, 12}, {3, 1, 9}, {2, 2, 5}}) {
            for (int i = 0; i < times; ++i) {
                clever.Record(player, computer);
            }
        }
        // The hands' shares and their bars stand just above the record.
        rps::Stats& stats = *engine.Service<rps::Stats>();
        stats.ScissorCount(), stats.RockCount(), stats.PaperCount(), stats.RockCount();
    };
    const Shot menu = RunScreen("Menu", 3, pickAndPlay, {}, "MenuWithCleverComputer");
    const auto showing = [](const Shot& shot, const std::string& name) -> const DrawnText* {
        for (const DrawnText& t : shot.texts) {
            if (t.name == name) {
                return &t;
            }
        }
        return nullptr;
    };
    const DrawnText* style = showing(menu, "CleverText");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->text, "CLEVER COMPUTER");
    EXPECT_GT(menu.InColour(*style), 20);
    EXPECT_EQ(showing(menu, "FairText"), nullptr);

    const Shot stats = RunScreen("Stats", 3, pickAndPlay, {}, "StatsWithCleverComputer");
    const DrawnText* record = showing(stats, "cleverRecord");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->text, "CLEVER COMPUTER: 12 WON, 9 LOST, 5 DRAWN");
    EXPECT_GT(stats.InColour(*record), 20);
}

} // namespace

namespace {

// Paused, the scene behind is dimmed and the sign keeps off the cards.
TEST(GameScreens, PausingDimsTheTurnAndItsSignCoversNoCard) {
    // The pause button's centre, from its layout, pressed once the screen takes presses.
    const Shot paused = RunScreen(
        "PlayerOneTurn", 28, {},
        {{21, Mouse(SDL_MOUSEBUTTONDOWN, 1163, 56)}, {22, Mouse(SDL_MOUSEBUTTONUP, 1163, 56)}});
    const Shot playing = RunScreen("PlayerOneTurn", 28);
    ASSERT_NE(paused.surface, nullptr);
    ASSERT_NE(playing.surface, nullptr);
    ASSERT_TRUE(std::any_of(paused.texts.begin(), paused.texts.end(),
                            [](const DrawnText& t) { return t.name == "PausedText"; }));
    const platform::Rect sign = paused.boxes.at("PausedText");
    for (const char* card : {"Rock", "Paper", "Scissors"}) {
        SCOPED_TRACE(card);
        const platform::Rect box = paused.boxes.at(card);
        EXPECT_FALSE(Overlap(sign, box));
        const int x = static_cast<int>(box.x + box.w / 2);
        const int y = static_cast<int>(box.y + 40);
        const SDL_Color dim = paused.At(x, y);
        const SDL_Color lit = playing.At(x, y);
        EXPECT_LT(Luminance(dim.r / 255.0, dim.g / 255.0, dim.b / 255.0),
                  0.6 * Luminance(lit.r / 255.0, lit.g / 255.0, lit.b / 255.0));
    }
}

} // namespace

namespace {

SDL_Event Typed(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

std::string TextNamed(const Shot& shot, const std::string& name) {
    for (const auto& t : shot.texts) {
        if (t.name == name) {
            return t.text;
        }
    }
    return "";
}

} // namespace

// The online screen hosts with a code shown in two halves, and its join fields take typing, a
// paste and Backspace, the choice keys pressing nothing meanwhile.
// The screen loads in frame 1 and takes presses once it has settled, 0.3 s later.
TEST(GameScreens, TheOnlineScreenHostsAndTakesTheJoinersTyping) {
    const Shot hosting = RunScreen(
        "Online", 28, {},
        {{21, Mouse(SDL_MOUSEBUTTONDOWN, 640, 262)}, {22, Mouse(SDL_MOUSEBUTTONUP, 640, 262)}},
        "OnlineHost");
    EXPECT_EQ(TextNamed(hosting, "WaitingText"), "Waiting for a player\u2026");
    const std::string code = TextNamed(hosting, "CodeText");
    ASSERT_EQ(code.size(), 9u);
    EXPECT_EQ(code[4], ' ');
    EXPECT_EQ(TextNamed(hosting, "CancelText"), "CANCEL");

    SDL_Event paste = Key(SDLK_v);
    paste.key.keysym.mod = KMOD_CTRL;
    const Shot joining = RunScreen(
        "Online", 34, [](Engine&) { SDL_SetClipboardText("3467"); },
        {{21, Mouse(SDL_MOUSEBUTTONDOWN, 640, 366)},
         {22, Mouse(SDL_MOUSEBUTTONUP, 640, 366)},
         {24, Typed("192.168.1.5:47800x")},
         {25, Key(SDLK_BACKSPACE)},
         {26, Key(SDLK_r)}, // a letter, not the Rock button
         {27, Mouse(SDL_MOUSEBUTTONDOWN, 640, 404)},
         {28, Mouse(SDL_MOUSEBUTTONUP, 640, 404)},
         {30, Typed("acde-")},
         {31, paste}},
        "OnlineJoin");
    EXPECT_EQ(joining.scene, "Online");
    EXPECT_EQ(TextNamed(joining, "AddressFieldText"), "192.168.1.5:47800");
    EXPECT_EQ(TextNamed(joining, "CodeFieldText"), "acde-3467_");
}

// --host on a port that is taken: in the window the game goes on, with one line on stderr and
// the same on the menu, where the player reads it.
TEST(GameScreens, AnOnlineStartThatFailsIsShownOnTheMenuAndTheGameGoesOn) {
    const rpstest::SilentUdpPort taken;
    app::CommandLine options;
    options.host = true;
    options.port = taken.port();
    options.code = "ACDE3467";
    std::ostringstream out;
    std::ostringstream err;
    bool started = true;
    const Shot menu = RunScreen("Menu", 30, [&](Engine& engine) {
        started = app::StartOnline(engine, options, 0, out, err);
    });
    const std::string why =
        "cannot listen on UDP port " + std::to_string(taken.port()) + ": another program uses it";
    EXPECT_FALSE(started);
    EXPECT_EQ(err.str(), "rps-duel: " + why + "\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(menu.scene, "Menu");
    std::string shown = TextNamed(menu, "NoticeText");
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    EXPECT_EQ(shown, why) << "in lines, in the middle of the menu";
    const auto notice = std::find_if(menu.texts.begin(), menu.texts.end(),
                                     [](const DrawnText& t) { return t.name == "NoticeText"; });
    ASSERT_NE(notice, menu.texts.end());
    EXPECT_GT(menu.InColour(*notice), 50) << "drawn where a player can read it";
}

// In the join fields Tab goes from one field to the other and Enter presses JOIN, whichever
// button the keyboard's focus rests on.
TEST(GameScreens, TabMovesBetweenTheJoinFieldsAndEnterPressesJoin) {
    // The screen takes no press in its first 0.3 s (18 frames).
    const Shot joining = RunScreen("Online", 34, {},
                                   {{21, Mouse(SDL_MOUSEBUTTONDOWN, 640, 366)},
                                    {22, Mouse(SDL_MOUSEBUTTONUP, 640, 366)},
                                    {24, Typed("192.168.1.5")},
                                    {25, Key(SDLK_TAB)},
                                    {26, Typed("acde")},
                                    {28, Key(SDLK_TAB)},
                                    {29, Typed(":1")},
                                    {30, Key(SDLK_TAB)},
                                    {31, Key(SDLK_RETURN)}},
                                   "OnlineJoinKeys");
    EXPECT_EQ(joining.scene, "Online");
    EXPECT_EQ(TextNamed(joining, "AddressFieldText"), "192.168.1.5:1");
    // JOIN checked the code, found it short and gave the code field the typing again.
    EXPECT_EQ(TextNamed(joining, "CodeFieldText"), "acde_");
    EXPECT_EQ(TextNamed(joining, "JoinStatusText"), "A join code has 8 letters and digits");
    const auto status = std::find_if(joining.texts.begin(), joining.texts.end(),
                                     [](const DrawnText& t) { return t.name == "JoinStatusText"; });
    ASSERT_NE(status, joining.texts.end());
    EXPECT_GE(ContrastBehind(joining, *status), 4.5) << "the line reads over the crowd";
}

namespace {

// The settings, the secret-keys duel (before and after player one's key), the computer's turn
// with the player's hand, and the match end before and after its buttons: each draws its own
// texts inside their boxes, clear of each other and at least 4.5:1 against what is behind them.
TEST(GameScreens, TheSettingsTheSecretDuelAndTheMatchEndDrawReadably) {
    const auto decided = [](Engine& engine) {
        auto& g = *engine.Service<rps::GameManager>();
        g.player1Turn = false;
        g.player1Choose = 3;
        g.botChoose = 2;
        g.player1Choose2 = 3;
        g.botChoose2 = 1;
        g.player1Rounds = 1;
        g.totalRounds = 1;
    };
    const auto secret = [](Engine& engine) {
        engine.Service<rps::GameManager>()->isTwoPlayer = true;
        engine.preferences().SetFloat(rps::setting::kSecretKeys, 1);
    };
    const struct {
        const char* keepAs;
        const char* scene;
        int frames;
        std::function<void(Engine&)> prepare;
        std::vector<std::pair<std::uint64_t, SDL_Event>> events;
        std::vector<std::string> mine;
    } cases[] = {
        {"settings",
         "Settings",
         3,
         {},
         {},
         {"SettingsTitle", "EffectsLabel", "MusicLabel", "FullscreenText", "ReducedMotionText",
          "QuickResultText", "SecretKeysText", "SecretKeysLabel", "SettingsNote", "BackText"}},
        {"secret-duel",
         "PlayerOneTurn",
         3,
         secret,
         {},
         {"PlayerOneName", "PlayerOneStatus", "PlayerTwoStatus", "OneRockKey", "TwoScissorsKey",
          "OnePaperText", "RuleText"}},
        {"secret-duel-chosen",
         "PlayerOneTurn",
         50,
         secret,
         {{40, Key(SDLK_d)}},
         {"PlayerOneStatus", "PlayerTwoStatus", "TwoRockText"}},
        {"you-chose",
         "PlayerTwoTurn",
         70,
         [](Engine& engine) {
             auto& g = *engine.Service<rps::GameManager>();
             g.player1Choose = 2;
             g.player1Turn = false;
             g.player2Turn = true;
         },
         {},
         {"YouChoseText", "Player2Text"}},
        {"match-end", "ResultScene", 60 * 11 + 20, decided, {}, {"FinalScore"}},
        {"match-end-buttons",
         "ResultScene",
         60 * 12 + 30,
         decided,
         {},
         {"FinalScore", "ResetText"}},
        {"menu", "Menu", 3, {}, {}, {"StyleLine", "SettingsButtonText"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keepAs);
        const Shot shot = RunScreen(c.scene, c.frames, c.prepare, c.events, c.keepAs);
        ASSERT_NE(shot.surface, nullptr);
        for (const auto& name : c.mine) {
            const auto t = std::find_if(shot.texts.begin(), shot.texts.end(),
                                        [&](const DrawnText& d) { return d.name == name; });
            ASSERT_NE(t, shot.texts.end()) << name << " is not showing";
            EXPECT_GT(shot.InColour(*t), 20) << name << " is not drawn";
            EXPECT_GE(ContrastBehind(shot, *t), 4.5) << name << " (\"" << t->text << "\")";
            for (const DrawnText& other : shot.texts) {
                EXPECT_TRUE(&other == &*t || !Overlap(t->rect, other.rect))
                    << name << " runs into " << other.name;
            }
        }
    }
    EXPECT_EQ(
        TextNamed(RunScreen("PlayerOneTurn", 50, secret, {{40, Key(SDLK_d)}}), "PlayerOneStatus"),
        "CHOSEN");
}

} // namespace
