// A data folder the game cannot write to, for real: a small file system mounted read-only or
// filled up. The player is never stuck on a screen, nothing on disk changes, each problem is one
// line, and once the folder is writable again the next save lands.
#include "Robust.hpp"
#include "audio/Sound.hpp"
#include "computer/CleverComputer.hpp"
#include "content/Scenes.hpp"
#include "input/Input.hpp"
#include "program/Wiring.hpp"
#include "runner/Runner.hpp"
#include "screens/Options.hpp"
#include "stats/Stats.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using testing::HasSubstr;

enum class Trouble { ReadOnly, Full };

struct Folder {
    const char* name;
    Trouble trouble;
    const char* reason;
};

const Folder kFolders[] = {
    {"read-only folder", Trouble::ReadOnly, "Read-only file system"},
    {"full folder", Trouble::Full, "No space left on device"},
};

void Break(robust::TinyFolder& folder, Trouble trouble, bool broken) {
    trouble == Trouble::ReadOnly ? folder.ReadOnly(broken) : folder.Full(broken);
}

float MixerLevel(const platform::Engine& engine, const char* parameter) {
    float value = 0;
    return engine.Service<rps::Sound>()->soundMix->GetFloat(parameter, value) ? value : 0.0f;
}

float SoloRounds(const rps::Stats& s) {
    return s.soloRoundWins + s.soloRoundLosses + s.soloRoundDraws;
}

// The game over the folder, with one solo round played up to its result screen's buttons.
struct Game {
    explicit Game(const robust::TinyFolder& folder)
        : s(robust::MakeServices(folder.path())), engine(content::Scenes(), std::move(s.services)),
          runner(engine, *s.audio, out, app::GameInputNames()) {
        engine.Start();
    }
    void Run(const std::string& script) {
        std::istringstream in(script);
        runner.Run(in);
    }

    robust::Services s;
    platform::Engine engine;
    std::ostringstream out;
    app::Runner runner;
};

TEST(UnwritableFolder, EveryWayOffTheResultScreenStillLeavesIt) {
    struct Way {
        const char* name;
        const char* scene;
        void (*leave)(Game&);
    };
    const Way kWays[] = {
        {"NEXT ROUND", "PlayerOneTurn", [](Game& g) { g.Run("press Reset\n"); }},
        {"MENU", "Menu", [](Game& g) { g.Run("press Menu\n"); }},
        {"Esc, then YES to the question", "Menu",
         [](Game& g) {
             app::Input input(app::GameInputNames());
             for (const SDL_Keycode key : {SDLK_ESCAPE, SDLK_RETURN}) {
                 input.Update(g.engine);
                 SDL_Event e{};
                 e.type = SDL_KEYDOWN;
                 e.key.keysym.sym = key;
                 input.Handle(e, g.engine, nullptr);
                 g.engine.Frame(1.0f / 60);
             }
         }},
    };
    for (const Folder& f : kFolders) {
        for (const Way& way : kWays) {
            SCOPED_TRACE(testing::Message() << f.name << ", " << way.name);
            robust::TinyFolder folder;
            if (!folder.mounted()) {
                GTEST_SKIP() << "needs a folder of its own to make unwritable: " << folder.why();
            }
            Game g(folder);
            // The splash dismissed, as a player must before anything under it takes a key.
            g.Run("until Menu\npress Splash\nframes 40\npress OnePlayer\npress Rock\n"
                  "until ResultScene\nframes 600\n");
            ASSERT_EQ(g.engine.activeScene(), "ResultScene");
            ASSERT_TRUE(g.s.log->lines.empty()) << g.s.log->lines.front();
            const rps::Stats& stats = *g.engine.Service<rps::Stats>();
            const float rounds = SoloRounds(stats);

            Break(folder, f.trouble, true);
            const auto before = robust::Contents(folder.path());
            way.leave(g);
            EXPECT_EQ(g.engine.activeScene(), way.scene);
            EXPECT_EQ(SoloRounds(stats), rounds + 1) << "the round is recorded once";
            EXPECT_EQ(robust::Contents(folder.path()), before) << "nothing on disk touched";
            // One line for each file that could not be saved, however often it was tried: the
            // solo history the computer learns from, then the two statistics files.
            ASSERT_EQ(g.s.log->lines.size(), 3u) << testing::PrintToString(g.s.log->lines);
            EXPECT_THAT(g.s.log->lines[0], HasSubstr(folder.File(rps::CleverComputer::kFile)));
            EXPECT_THAT(g.s.log->lines[1], HasSubstr(folder.File(rps::Stats::kDuoFile)));
            EXPECT_THAT(g.s.log->lines[2], HasSubstr(folder.File(rps::Stats::kSoloFile)));
            for (const std::string& line : g.s.log->lines) {
                EXPECT_THAT(line, HasSubstr(f.reason));
            }

            // Writable again: leaving the next turn screen saves, and the round is on disk.
            Break(folder, f.trouble, false);
            g.Run(std::string(way.scene) == "Menu" ? "press OnePlayer\npress Paper\n"
                                                   : "press Paper\n");
            ASSERT_EQ(g.engine.activeScene(), "PlayerTwoTurn");
            const std::string solo = folder.File(rps::Stats::kSoloFile);
            const rps::PlayerData saved = rps::ReadPlayerData(robust::ReadBytes(solo), solo);
            EXPECT_EQ(saved.soloRoundWins + saved.soloRoundLosses + saved.soloRoundDraws,
                      rounds + 1);
            EXPECT_EQ(g.s.log->lines.size(), 3u) << testing::PrintToString(g.s.log->lines);
        }
    }
}

// Each switch shows what is in effect (the mixer's level, the computer's style), whatever the
// disk does with the preference.
TEST(UnwritableFolder, TheMenuSwitchesShowWhatIsInEffect) {
    struct Switch {
        const char* press;
        const char* shown;
        const char* hidden;
        bool (*inEffect)(const platform::Engine&);
    };
    const Switch kSwitches[] = {
        {"SFX", "muteSFX", "SFX",
         [](const platform::Engine& e) { return MixerLevel(e, rps::kEffectsVolume) == -80; }},
        {"Music", "muteMusic", "Music",
         [](const platform::Engine& e) { return MixerLevel(e, rps::kMusicVolume) == -80; }},
        {"Fair", "Clever", "Fair",
         [](const platform::Engine& e) { return e.Service<rps::CleverComputer>()->IsChosen(); }},
    };
    for (const Folder& f : kFolders) {
        for (const Switch& sw : kSwitches) {
            SCOPED_TRACE(testing::Message() << f.name << ", " << sw.press);
            robust::TinyFolder folder;
            if (!folder.mounted()) {
                GTEST_SKIP() << "needs a folder of its own to make unwritable: " << folder.why();
            }
            Game g(folder);
            g.Run("until Menu\n");
            Break(folder, f.trouble, true);
            g.Run(std::string("press ") + sw.press + "\n");
            EXPECT_TRUE(g.engine.Find(sw.shown)->activeSelf());
            EXPECT_FALSE(g.engine.Find(sw.hidden)->activeSelf());
            EXPECT_TRUE(sw.inEffect(g.engine));
            ASSERT_EQ(g.s.log->lines.size(), 1u) << testing::PrintToString(g.s.log->lines);
            EXPECT_THAT(g.s.log->lines[0], HasSubstr(folder.File(robust::kPreferencesFile)));
            EXPECT_THAT(g.s.log->lines[0], HasSubstr(f.reason));
        }
    }
}

} // namespace
