#include "../support/TempDir.hpp"
#include "../support/World.hpp"
#include "content/Scenes.hpp"
#include "match/GameManager.hpp"
#include "program/Wiring.hpp"
#include "runner/Autoplay.hpp"
#include "runner/StateDump.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One game on the headless backend with its own data folder, played by the autoplayer.
struct Game {
    explicit Game(std::uint64_t seed)
        : engine(content::Scenes(), Services(dir, seed)), player(seed, out) {
        engine.Start();
    }

    static platform::EngineServices Services(const rpstest::TempDir& dir, std::uint64_t seed) {
        app::CommandLine options;
        options.dataDir = dir.path().string();
        options.seed = seed;
        options.adGameId = app::kNoAds;
        return app::MakeServices(options, nullptr);
    }

    void Frame() {
        player.BeforeFrame(engine);
        engine.Frame(rpstest::kFrame);
    }

    // What the game ends as: its state, what the autoplayer printed and its files.
    std::vector<std::string> Outcome() const {
        std::vector<std::string> outcome{app::DumpState(engine).dump(), out.str()};
        for (const char* file : {"SinglePlayerStats.dat", "MultiplayerStats.dat", "SoloHistory.dat",
                                 "preferences.json"}) {
            const auto bytes = rpstest::ReadBytes(dir.File(file));
            outcome.emplace_back(bytes.begin(), bytes.end());
        }
        return outcome;
    }

    rpstest::TempDir dir;
    std::ostringstream out;
    platform::Engine engine;
    app::Autoplayer player;
};

// Long enough for each game to play a few matches (a round's result screen alone takes ~9 s).
constexpr int kFrames = 60 * 120;

// Two games in one process, their frames taken in turn, each end exactly as it does alone: no
// press, load or save of one reaches the other.
TEST(TwoGames, PlayedFrameByFrameInTurnEachEndsAsItDoesAlone) {
    std::vector<std::vector<std::string>> alone;
    for (const std::uint64_t seed : {1, 2}) {
        Game game(seed);
        for (int i = 0; i < kFrames; ++i) {
            game.Frame();
        }
        ASSERT_GE(game.player.matches(), 2) << "seed " << seed;
        alone.push_back(game.Outcome());
    }
    ASSERT_NE(alone[0][1], alone[1][1]) << "the two games must play differently to tell apart";

    auto first = std::make_unique<Game>(1);
    auto second = std::make_unique<Game>(2);
    for (int i = 0; i < kFrames; ++i) {
        first->Frame();
        second->Frame();
    }
    EXPECT_EQ(first->Outcome(), alone[0]);
    EXPECT_EQ(second->Outcome(), alone[1]);
    EXPECT_NE(first->engine.Service<rps::GameManager>().get(),
              second->engine.Service<rps::GameManager>().get());

    // Ending one game leaves the other's services in place and playing.
    first.reset();
    ASSERT_TRUE(second->engine.Service<rps::GameManager>());
    const int matches = second->player.matches();
    for (int i = 0; i < kFrames / 2; ++i) {
        second->Frame();
    }
    EXPECT_GT(second->player.matches(), matches);
}

} // namespace
