/*
 * Plays a scripted session through the whole headless game and checks the JSON dumps it prints.
 * Each launch builds a fresh engine over a given data folder, feeds the script to a runner and
 * parses its output, one dump per line, into a vector in script order. The test then reads those
 * dumps by position, so adding or removing a dump command in the script shifts the indexes of the
 * later checks. The two launches share nothing but the folder, which is how the second can show
 * that the mutes were kept on disk.
 */
#include "../support/World.hpp"
#include "content/Scenes.hpp"
#include "program/Wiring.hpp"
#include "runner/Runner.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using nlohmann::json;

// One launch of the game with this data folder, playing the script; returns its dumps.
std::vector<json> Launch(const std::filesystem::path& dataDir, const std::string& script) {
    app::CommandLine options;
    options.headless = true;
    options.dataDir = dataDir.string();
    options.seed = 1;
    // The reference is taken before the move because the pointer is null afterwards; the object
    // itself stays where it is, and the runner needs it while the engine's services own it.
    auto audio = std::make_unique<platform::HeadlessAudio>();
    platform::HeadlessAudio& recorded = *audio;
    platform::Engine engine(
        content::Scenes(),
        app::MakeServices(options, std::move(audio), std::make_unique<platform::CapturingLog>()));
    engine.Start();
    std::ostringstream out;
    app::Runner runner(engine, recorded, out, app::GameInputNames());
    std::istringstream in(script);
    runner.Run(in);
    std::vector<json> dumps;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        // A line that is not valid JSON throws here and fails the test.
        dumps.push_back(json::parse(line));
    }
    return dumps;
}

// The dump is const, so a name it lacks is not inserted: the object must exist in the dumped
// scene.
bool Active(const json& dump, const std::string& object) {
    return dump["objects"][object]["active"].get<bool>();
}

std::string Text(const json& dump, const std::string& object) {
    return dump["objects"][object]["text"].get<std::string>();
}

// From the splash to the menu, one solo match (with seed 1 the player takes both rounds), the
// statistics, the credits both ways, the mute switches; then a second launch keeps the mutes.
TEST(FrontEndRun, SplashMenuMatchStatsCreditsAndMutesAcrossLaunches) {
    rpstest::TempDir dir;
    const auto first = Launch(dir.path(), R"(
        frames 1
        dump                # 0: the splash, texts hidden
        frames 60
        dump                # 1: texts shown at frame 61
        until Menu 4
        dump                # 2: the menu, the splash still over it
        press Splash
        frames 40
        dump                # 3: faded and deactivated
        press OnePlayer
        press Rock
        until ResultScene
        frames 720
        press Reset
        press Rock
        until ResultScene
        frames 720
        dump                # 4: the decided match, its buttons shown
        press Menu
        press Stats
        frames 1
        dump                # 5: the statistics screen, filled
        press Back
        press Credits
        dump                # 6: the credits start
        until Menu 31
        dump                # 7: back by themselves
        press Credits
        frames 60
        press Back
        dump                # 8: back through the button
        press SFX
        press Music
        dump                # 9: both muted
    )");
    // Stops the test here if a dump is missing, since the checks below index up to 9.
    ASSERT_EQ(first.size(), 10u);

    EXPECT_FALSE(Active(first[0], "text"));
    EXPECT_TRUE(Active(first[1], "text"));
    EXPECT_TRUE(Active(first[1], "textShadow"));

    EXPECT_EQ(first[2]["scene"], "Menu");
    // The menu is due at 3.3 s; the upper bound allows two frames of 1/60 s, so about 3.333 s.
    EXPECT_GE(first[2]["time"].get<double>(), 3.3 - 1e-4);
    EXPECT_LT(first[2]["time"].get<double>(), 3.3 + 2.0 / 60);
    EXPECT_TRUE(Active(first[2], "Splash"));
    EXPECT_FALSE(Active(first[3], "Splash"));
    EXPECT_EQ(first[3]["objects"]["Splash"]["alpha"], 0.0);

    EXPECT_EQ(first[4]["scene"], "ResultScene");
    EXPECT_TRUE(first[4]["GameManager"]["hasWon"].get<bool>());
    EXPECT_TRUE(Active(first[4], "Reset"));
    EXPECT_TRUE(Active(first[4], "Menu"));

    EXPECT_EQ(first[5]["scene"], "Stats");
    // Two rounds won with Rock make one game won, two rounds won, and Rock chosen 2 times of 2, or
    // 100%.
    EXPECT_EQ(Text(first[5], "soloGameWin"), "Games Won: 1");
    EXPECT_EQ(Text(first[5], "soloGameLose"), " Games Lost: 0");
    EXPECT_EQ(Text(first[5], "soloRoundWin"), "Rounds Won: 2");
    EXPECT_EQ(Text(first[5], "rockPer"), "Rock Chosen: 100%");
    EXPECT_EQ(Text(first[5], "paperPer"), "Paper Chosen: 0%");
    EXPECT_EQ(Text(first[5], "playerTwoWin"), "P2 Game Won: 0");

    EXPECT_EQ(first[6]["scene"], "Credits");
    EXPECT_EQ(first[7]["scene"], "Menu");
    // Frames between the two dumps: a 30 s roll at 60 frames a second is 1800, give or take 2.
    const auto rolled = first[7]["frame"].get<int>() - first[6]["frame"].get<int>();
    EXPECT_NEAR(rolled, 30 * 60, 2);
    EXPECT_EQ(first[8]["scene"], "Menu");
    EXPECT_EQ(first[8]["cues"].back(), "UI4");

    EXPECT_TRUE(Active(first[9], "muteSFX"));
    EXPECT_FALSE(Active(first[9], "SFX"));
    EXPECT_TRUE(Active(first[9], "muteMusic"));
    EXPECT_EQ(first[9]["mixer"]["sfxVol"], -80.0);

    // No mute button is pressed this time, so the muted state can come only from what the first
    // launch left in the folder.
    const auto second = Launch(dir.path(), R"(
        until Menu 4
        frames 1
        dump
    )");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["prefs"]["SFXVolume"], -80.0);
    EXPECT_EQ(second[0]["mixer"]["musicVol"], -80.0);
    EXPECT_TRUE(Active(second[0], "muteSFX"));
    EXPECT_FALSE(Active(second[0], "SFX"));
    EXPECT_TRUE(Active(second[0], "muteMusic"));
}

} // namespace
