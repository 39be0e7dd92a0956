/*
 * Plays two solo rounds through to the result scene and checks the state dumps and sound cues
 * against the expected loss, animations and advertisement. SetUp starts a seeded engine on an
 * emptied data folder and gives it to a runner; Run feeds that runner command lines, and Dump
 * reads the engine and the headless audio back as JSON. The commands build on each other: the
 * second lost round ends the match only because the first was lost too.
 */
#include "content/Scenes.hpp"
#include "program/Wiring.hpp"
#include "runner/Runner.hpp"
#include "runner/StateDump.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

using nlohmann::json;

// The whole game, headless at 60 frames a second with seed 1, driven by runner commands.
class ResultSceneRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        app::CommandLine options;
        options.dataDir = dataDir_.string();
        options.seed = 1;
        auto audio = std::make_unique<platform::HeadlessAudio>();
        // The raw pointer has to be taken before the move, which leaves audio empty.
        played_ = audio.get();
        engine_ = std::make_unique<platform::Engine>(content::Scenes(),
                                                     app::MakeServices(options, std::move(audio)));
        engine_->Start();
        runner_ = std::make_unique<app::Runner>(*engine_, *played_, out_, app::GameInputNames());
    }
    void TearDown() override {
        // The runner was built on the engine, so it goes first; the folder is removed last, when
        // neither is left to use it.
        runner_.reset();
        engine_.reset();
        std::filesystem::remove_all(dataDir_);
    }
    void Run(std::initializer_list<const char*> lines) {
        for (const char* line : lines) {
            runner_->Execute(line);
        }
    }

    json Dump() { return app::DumpStateAndCues(*engine_, *played_); }

    // The process id keeps test processes that run at the same time apart. Tests within one
    // process share the folder, which is why SetUp empties it.
    const std::filesystem::path dataDir_ =
        std::filesystem::temp_directory_path() / ("rps-result-run-" + std::to_string(::getpid()));
    std::ostringstream out_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<app::Runner> runner_;
    platform::HeadlessAudio* played_ = nullptr;
};

TEST_F(ResultSceneRun, ALostSoloMatchFliesKnocksOffAndShowsTheVideo) {
    // Seed 1 has the computer draw Scissors in both rounds.
    Run({"until Menu", "press OnePlayer", "press Paper", "until ResultScene"});
    // Sets drop repeated values, so their sizes count distinct x positions: a fighter that stood
    // still would add one, however many dumps were taken.
    std::set<double> xs1, xs2;
    std::vector<std::string> cues;
    json last;
    for (int i = 0; i < 90; ++i) { // a dump every tenth of a second for nine seconds
        Run({"frames 6"});
        last = Dump();
        ASSERT_EQ(last["scene"], "ResultScene");
        xs1.insert(last["objects"]["wrestler1"]["position"][0].get<double>());
        xs2.insert(last["objects"]["wrestler2"]["position"][0].get<double>());
        for (const auto& cue : last["cues"]) {
            cues.push_back(cue);
        }
    }
    EXPECT_GT(xs1.size(), 5u) << "fighter one flies and is knocked off";
    EXPECT_GT(xs2.size(), 5u) << "fighter two flies";
    auto at = cues.begin();
    for (const char* cue :
         {"HitHurt3", "HitHurt3", "sword01", "explosion1", "RPSComputerWinsBit"}) {
        at = std::find(at, cues.end(), cue);
        ASSERT_NE(at, cues.end()) << cue << " missing or out of order";
    }
    // After the loop, last holds the dump taken at 540 frames, when the loser has already been
    // switched off.
    EXPECT_FALSE(last["objects"]["wrestler1"]["active"].get<bool>());
    EXPECT_TRUE(last["objects"]["wrestler2"]["active"].get<bool>());
    // One lost round does not end the match, so no video may have been requested yet.
    EXPECT_EQ(last["ads"]["requests"], 0);
    EXPECT_EQ(last["animators"]["wrestler1"]["state"], "Lose/Paper");
    EXPECT_EQ(last["animators"]["wrestler2"]["state"], "Win/Scissors");

    // The deciding round: the match end requests the video, which the provider has ready.
    Run({"press Reset", "press Paper", "until ResultScene", "frames 600"});
    const json matchEnd = Dump();
    EXPECT_TRUE(matchEnd["FlightManager"]["gameEnd"].get<bool>());
    EXPECT_EQ(matchEnd["ads"]["requests"], 1);
    EXPECT_EQ(matchEnd["ads"]["title"], "Test advertisement");
    // The loser, knocked off and inactive, keeps its round state; its parameter is set.
    EXPECT_TRUE(matchEnd["animators"]["wrestler1"]["gameLost"].get<bool>());
    EXPECT_EQ(matchEnd["animators"]["wrestler2"]["state"], "Champion/Scissors");
    Run({"press AdClose"});
    EXPECT_FALSE(Dump()["ads"]["showing"].get<bool>());
    // Run lets the runner's exception through, so a press without a target ends the command list.
    EXPECT_THROW(Run({"press AdClose"}), std::runtime_error) << "nothing left to close";
}

} // namespace
