#include "../support/World.hpp"
#include "stats/PlayerData.hpp"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using nlohmann::json;
using rpstest::TempDir;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// One headless run of the program, as a player's script drives it.
struct ScriptRun {
    int status = -1;
    std::vector<std::string> lines; // standard output, one dump a line
    std::string errors;             // standard error
    std::vector<json> dumps;
};

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program with these arguments (already quoted for the shell), its output kept in dir.
ScriptRun RunProgram(const std::string& arguments, const TempDir& dir) {
    const auto out = dir.path() / "out.txt";
    const auto err = dir.path() / "err.txt";
    const std::string command = std::string("'") + RPS_BINARY + "' " + arguments + " >'" +
                                out.string() + "' 2>'" + err.string() + "' </dev/null";
    ScriptRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream lines(Slurp(out));
    for (std::string line; std::getline(lines, line);) {
        run.lines.push_back(line);
        run.dumps.push_back(json::parse(line));
    }
    run.errors = Slurp(err);
    return run;
}

// These scripts are about matches, not advertisements, so none covers the game.
ScriptRun RunScript(const std::string& script, const TempDir& dir, int seed = 12,
                    const std::string& more = "") {
    return RunProgram("--headless --ad-game-id none --seed " + std::to_string(seed) +
                          " --data-dir '" + dir.path().string() + "' --script '" + script + "' " +
                          more,
                      dir);
}

std::string Script(const char* name) {
    return std::string(RPS_TEST_SCRIPTS) + "/" + name;
}

rps::PlayerData Record(const TempDir& dir, const char* file) {
    return rps::ReadPlayerData(rpstest::ReadBytes(dir.File(file)), file);
}

const json kBlue = {0.0, 0.3, 0.7, 1.0};
const json kYellow = {1.0, 0.9, 0.0, 1.0};
const json kClear = {0.0, 0.0, 0.0, 0.0};

// A widget of a dump, as the player sees it.
struct Widget {
    std::string text;
    json color;
    bool active;
};

Widget At(const json& dump, const std::string& name) {
    const json& o = dump.at("objects").at(name);
    return {o.value("text", ""), o.value("color", json()), o.at("active").get<bool>()};
}

TEST(RunnerScripts, ASoloMatchPlayedFromTheMenu) {
    TempDir dir;
    const ScriptRun run = RunScript(Script("solo_match.rps"), dir);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "") << "no hook or command failed";
    ASSERT_EQ(run.dumps.size(), 9u);
    const auto& d = run.dumps;
    // The computer's hands come from the seed: everything below depends on them.
    ASSERT_EQ(d[7]["GameManager"]["botChoose"], 1);
    ASSERT_EQ(d[7]["GameManager"]["botChoose2"], 2);
    ASSERT_EQ(d[7]["GameManager"]["botChoose3"], 1);

    EXPECT_EQ(d[0]["scene"], "PlayerOneTurn");
    EXPECT_EQ(At(d[0], "RoundText").text, "Round One");
    EXPECT_EQ(At(d[0], "Player1Text").text, "It's Your Turn\nMake Your Choice!");

    EXPECT_EQ(d[1]["scene"], "PlayerTwoTurn");
    for (const char* hand : {"Rock", "Paper", "Scissors"}) {
        EXPECT_FALSE(At(d[1], hand).active) << hand;
    }
    EXPECT_THAT(d[1]["cues"], Contains("UI3"));
    // Saved on leaving the turn: 1 Rock of 1, so 0 Paper is negative zero.
    EXPECT_EQ(d[1]["Stats"]["rockPercent"], 100.0);
    EXPECT_THAT(run.lines[1], HasSubstr("\"paperPercent\":-0.0"));
    EXPECT_EQ(At(d[2], "Player2Text").text, "Computer's Turn\nComputer Is Choosing...");

    EXPECT_EQ(d[3]["scene"], "ResultScene");
    EXPECT_EQ(At(d[3], "WinnerText").color, kClear);
    EXPECT_FALSE(At(d[3], "Reset").active);
    EXPECT_FALSE(At(d[3], "Menu").active);
    EXPECT_EQ(d[3]["objects"]["p1round1"]["color"][3], 0.0);

    const struct {
        std::size_t dump;
        const char* round;
        const char* winner;
        bool buttons;
    } moments[] = {
        {4, "ROUND ONE", "PLAYER WINS THIS ROUND!", true},
        {5, "ROUND TWO", "COMPUTER WINS THIS ROUND!", true},
        {6, "ROUND THREE", "THIS ROUND IS A DRAW!", false},
        {7, "ROUND THREE", "THIS GAME IS A DRAW!", true},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.winner);
        EXPECT_EQ(At(d[m.dump], "RoundText").text, m.round);
        EXPECT_EQ(At(d[m.dump], "RoundText").color, kYellow);
        EXPECT_EQ(At(d[m.dump], "WinnerText").text, m.winner);
        EXPECT_EQ(At(d[m.dump], "WinnerText").color, kBlue);
        EXPECT_EQ(At(d[m.dump], "Reset").active, m.buttons);
        EXPECT_EQ(At(d[m.dump], "Menu").active, m.buttons);
    }
    EXPECT_EQ(At(d[4], "ResetText").text, "NEXT ROUND");
    EXPECT_EQ(At(d[7], "ResetText").text, "PLAY AGAIN");
    EXPECT_EQ(d[4]["objects"]["p1round1"]["sprite"], "icon_win");
    EXPECT_EQ(d[4]["objects"]["p1round1"]["color"], json({1.0, 1.0, 1.0, 1.0}));
    EXPECT_EQ(d[7]["objects"]["p2round2"]["sprite"], "icon_win");
    EXPECT_EQ(d[7]["objects"]["p1round3"]["sprite"], "icon_draw");

    EXPECT_EQ(d[8]["scene"], "Menu");
    EXPECT_EQ(d[8]["GameManager"]["player1Choose"], -1);
    EXPECT_THAT(d[8]["cues"], Contains("UI4"));
    // The fair computer played: the rounds are kept for the clever one, not counted for it.
    EXPECT_EQ(d[8]["CleverComputer"],
              json({{"style", "fair"}, {"rounds", 3}, {"won", 0}, {"lost", 0}, {"drawn", 0}}));

    const rps::PlayerData solo = Record(dir, "SinglePlayerStats.dat");
    EXPECT_EQ(solo.soloRoundWins, 1);
    EXPECT_EQ(solo.soloRoundLosses, 1);
    EXPECT_EQ(solo.soloRoundDraws, 1);
    EXPECT_EQ(solo.soloGameDraws, 1);
    EXPECT_EQ(solo.soloGameWins + solo.soloGameLosses, 0);
    EXPECT_EQ(solo.rockCount, 2) << "Rock, Rock, then Scissor";
    EXPECT_EQ(solo.scissorsCount, 1);
    EXPECT_EQ(solo.totalCount, 3);
    EXPECT_EQ(solo.rockPercent, 66.7);
    EXPECT_EQ(solo.scissorsPercent, 33.3);
    EXPECT_TRUE(std::signbit(solo.paperPercent));
    EXPECT_EQ(rpstest::ReadBytes(dir.File("MultiplayerStats.dat")),
              rps::WritePlayerData(rps::PlayerData{}));
}

TEST(RunnerScripts, ADuoMatchPlayedFromTheMenu) {
    TempDir dir;
    const ScriptRun run = RunScript(Script("duo_match.rps"), dir);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    ASSERT_EQ(run.dumps.size(), 6u);
    const auto& d = run.dumps;

    EXPECT_EQ(d[0]["scene"], "PlayerTwoTurn");
    EXPECT_EQ(At(d[0], "RoundText").text, "Round One");
    EXPECT_EQ(At(d[0], "Player2Text").text, "Player Two\nMake Your Choice!");
    EXPECT_TRUE(At(d[0], "Rock").active);
    // No solo choice yet: 0 of 0 is not a number, which JSON spells as a string.
    EXPECT_THAT(run.lines[0], HasSubstr("\"rockPercent\":\"NaN\""));
    EXPECT_EQ(d[1]["scene"], "PlayerTwoTurn");
    EXPECT_FALSE(At(d[1], "Rock").active);
    EXPECT_FALSE(At(d[1], "Scissors").active);

    EXPECT_EQ(At(d[2], "WinnerText").text, "PLAYER ONE WINS ROUND ONE!");
    EXPECT_TRUE(At(d[2], "Reset").active);
    EXPECT_EQ(At(d[3], "RoundText").text, "ROUND TWO");
    EXPECT_EQ(At(d[3], "WinnerText").text, "PLAYER ONE WINS THIS ROUND!");
    EXPECT_FALSE(At(d[3], "Reset").active);
    EXPECT_EQ(d[3]["GameManager"]["hasWon"], true);
    EXPECT_EQ(At(d[4], "WinnerText").text, "PLAYER ONE WINS THE GAME!");
    EXPECT_EQ(At(d[4], "WinnerText").color, kBlue);
    EXPECT_TRUE(At(d[4], "Reset").active);
    EXPECT_EQ(d[4]["objects"]["p1rounds"]["text"], "PLAYER ONE");

    EXPECT_EQ(d[5]["scene"], "PlayerOneTurn");
    EXPECT_EQ(d[5]["GameManager"]["isTwoPlayer"], true);
    EXPECT_EQ(d[5]["GameManager"]["totalRounds"], 0);

    const rps::PlayerData duo = Record(dir, "MultiplayerStats.dat");
    EXPECT_EQ(duo.playerOneRoundWins, 2);
    EXPECT_EQ(duo.playerOneGameWins, 1);
    EXPECT_EQ(duo.playerTwoRoundWins + duo.playerTwoGameWins + duo.duoRoundDraws + duo.duoGameDraws,
              0);
    const rps::PlayerData solo = Record(dir, "SinglePlayerStats.dat");
    EXPECT_EQ(solo.totalCount, 0);
    EXPECT_TRUE(std::isnan(solo.rockPercent));
}

// With secret keys both players choose on one screen, each seeing only that a side has chosen;
// the match then plays as the sequential duo does and is recorded the same way.
TEST(RunnerScripts, ASecretKeysDuelPlaysAWholeMatchOnOneKeyboard) {
    TempDir dir;
    const ScriptRun run = RunScript(Script("secret_keys_duel.rps"), dir);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    ASSERT_EQ(run.dumps.size(), 4u);
    const auto& d = run.dumps;
    EXPECT_EQ(d[0]["scene"], "PlayerOneTurn");
    EXPECT_EQ(At(d[0], "PlayerOneStatus").text, "CHOSEN");
    EXPECT_FALSE(At(d[0], "OneCards").active);
    EXPECT_EQ(At(d[0], "PlayerTwoStatus").text, "Keys J, K, L");
    EXPECT_TRUE(At(d[0], "TwoCards").active);
    EXPECT_EQ(d[0]["GameManager"]["player1Choose"], -1) << "nothing is told before both chose";
    EXPECT_EQ(d[1]["scene"], "ResultScene") << "straight on, as after player two's turn";
    EXPECT_EQ(d[1]["GameManager"]["player1Choose"], 2);
    EXPECT_EQ(d[1]["GameManager"]["player2Choose"], 3);

    EXPECT_EQ(At(d[2], "WinnerText").text, "PLAYER ONE WINS ROUND ONE!");
    EXPECT_EQ(d[3]["GameManager"]["player1Choose2"], 3);
    EXPECT_EQ(d[3]["GameManager"]["player2Choose2"], 1);
    EXPECT_EQ(At(d[3], "WinnerText").text, "PLAYER ONE WINS THE GAME!");
    const rps::PlayerData duo = Record(dir, "MultiplayerStats.dat");
    EXPECT_EQ(duo.playerOneRoundWins, 2);
    EXPECT_EQ(duo.playerOneGameWins, 1);
}

TEST(RunnerScripts, AFailingLineIsNamedAndTheRunFails) {
    const struct {
        const char* name;
        const char* script;
        const char* where;
    } cases[] = {
        {"unknown command", "until Menu\nfly away\n", "line 2: unknown command \"fly\""},
        {"unknown button", "# the menu first\nuntil Menu\n\npress Nowhere\n",
         "line 4: there is no button named \"Nowhere\""},
        {"inactive button",
         "until Menu\npress OnePlayer\npress Rock\npress Rock   # the hands are hidden\n",
         "line 4: the button \"Rock\" is not active"},
        {"until times out", "until Menu\nuntil ResultScene 2\n",
         "line 2: scene \"ResultScene\" not reached within 2 s"},
        {"not a number", "frames ten\n", "line 1: the frame count must be a number"},
        {"a limit that never runs out", "until Menu nan\n",
         "line 1: until needs a time limit of at least 0 seconds"},
        {"a limit as good as never", "until Menu 1e38\n",
         "line 1: until needs a time limit of at least 0 seconds and at most 3600"},
        {"an infinite frame time", "frames 1 inf\n",
         "line 1: frames needs a count and a frame time of at least 0 and at most 10 seconds"},
        {"a frame time of 1e38 s", "frames 2 1e38\n", "line 1: frames needs"},
        {"a frame time above 10 s", "frames 1 10.5\n", "line 1: frames needs"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TempDir dir;
        const std::string script = dir.File("script.rps");
        rpstest::WriteText(script, k.script);
        const ScriptRun run = RunScript(script, dir);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.errors, HasSubstr(k.where));
        EXPECT_THAT(run.lines, IsEmpty());
    }
}

TEST(RunnerScripts, AScriptThatCannotBeOpenedFails) {
    TempDir dir;
    const ScriptRun run = RunScript(dir.File("missing.rps"), dir);
    EXPECT_NE(run.status, 0);
    EXPECT_THAT(run.errors, HasSubstr("missing.rps"));
}

// A script that opens but cannot be read is no empty script: nothing may pass for a clean run.
TEST(RunnerScripts, AScriptThatCannotBeReadIsRefused) {
    TempDir dir;
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"a folder", dir.path().string()},
        {"a file whose reads fail", "/proc/self/mem"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptRun run = RunScript(c.path, dir);
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.errors, HasSubstr("cannot read script " + c.path));
        EXPECT_THAT(run.lines, IsEmpty());
    }
}

// 50,000 keys in the preferences store, each in the dump once and in the store's order.
TEST(RunnerScripts, DumpShowsEveryPreferenceOfALargeStore) {
    TempDir dir;
    constexpr int kKeys = 50'000;
    json store = json::object();
    for (int i = 0; i < kKeys; ++i) {
        store["key" + std::to_string(i)] = -i;
    }
    rpstest::WriteText(dir.File("preferences.json"), store.dump());
    const std::string script = dir.File("script.rps");
    rpstest::WriteText(script, "dump\n");
    const ScriptRun run = RunScript(script, dir);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.dumps.size(), 1u);
    const json& prefs = run.dumps[0].at("prefs");
    ASSERT_EQ(prefs.size(), static_cast<std::size_t>(kKeys));
    EXPECT_EQ(prefs.at("key49999"), -49999.0);
    EXPECT_LT(run.lines[0].find("\"key0\""), run.lines[0].find("\"key1\""));
}

// An empty identifier is an identifier that is not seven digits, not a request for the test one.
TEST(RunnerScripts, AnEmptyAdGameIdIsReported) {
    TempDir dir;
    const std::string script = dir.File("script.rps");
    rpstest::WriteText(script, "frames 2\n");
    const ScriptRun run = RunScript(script, dir, 12, "--ad-game-id ''");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_THAT(run.errors, HasSubstr("the ad game identifier \"\" is not seven decimal digits"));
}

// A data folder the game can never save into is refused at once, before any window, so that the
// player does not play a whole session into nothing.
// Headless, nobody would see that nothing is kept: the run is refused. (In a window the game plays
// on in memory; see StartUp.)
TEST(RunnerScripts, ADataFolderThatCannotBeOneIsRefusedAtStartUp) {
    TempDir dir;
    const std::string file = dir.File("a-file");
    rpstest::WriteText(file, "not a folder");
    const std::string script = dir.File("script.rps");
    rpstest::WriteText(script, "frames 2\n");
    const struct {
        const char* name;
        std::string folder;
        std::string mode;
        const char* reason;
    } cases[] = {
        {"a file, headless", file, "--headless --script '" + script + "'", "not a folder"},
        {"under a file, headless", file + "/data", "--headless --script '" + script + "'",
         "cannot create"},
        {"under a file, autoplay", file + "/data", "--headless --autoplay --frames 10",
         "cannot create"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptRun run = RunProgram("--data-dir '" + c.folder + "' " + c.mode, dir);
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.errors, HasSubstr(c.folder));
        EXPECT_THAT(run.errors, HasSubstr(c.reason));
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_EQ(Slurp(file), "not a folder");
    }
}

// A combination the run would pass over is refused before anything starts, in one line that
// names it, with exit status 2: no picture is promised and none silently missing.
TEST(RunnerScripts, ACombinationARunWouldIgnoreIsRefusedAtStartUp) {
    TempDir dir;
    const std::string script = dir.File("script.rps");
    rpstest::WriteText(script, "frames 2\n");
    const std::string shot = dir.File("shot.png");
    const std::string data = dir.File("data");
    const struct {
        std::string arguments;
        const char* line;
    } cases[] = {
        {"--headless --script '" + script + "' --screenshot '" + shot + "' --frames 3",
         "rps-duel: --screenshot goes with the window; a headless run draws nothing"},
        {"--headless --autoplay --script '" + script + "'",
         "rps-duel: --autoplay and --script cannot go together"},
        {"--headless --script '" + script + "' --frames 3",
         "rps-duel: --frames goes with --screenshot FILE, or with --headless --autoplay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ScriptRun run = RunProgram("--data-dir '" + data + "' " + c.arguments, dir);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')), c.line);
        EXPECT_THAT(run.lines, IsEmpty());
        EXPECT_FALSE(std::filesystem::exists(shot));
        EXPECT_FALSE(std::filesystem::exists(data)) << "refused before the data folder is made";
    }
}

// A script that ends during the computer's turn leaves the hand of that unplayed round
// uncounted in the file, beside the round played before it.
TEST(RunnerScripts, AScriptEndingOnTheComputersTurnLeavesItsHandUncounted) {
    TempDir dir;
    const std::string script = dir.File("script.rps");
    rpstest::WriteText(script, "until Menu\npress OnePlayer\npress Rock\nuntil ResultScene\n"
                               "frames 560\npress Reset\npress Paper\nframes 30\n");
    const ScriptRun run = RunScript(script, dir);
    ASSERT_EQ(run.status, 0) << run.errors;
    const rps::PlayerData solo = Record(dir, "SinglePlayerStats.dat");
    EXPECT_EQ(solo.rockCount, 1);
    EXPECT_EQ(solo.paperCount, 0);
    EXPECT_EQ(solo.totalCount, 1);
    EXPECT_EQ(solo.rockPercent, 100);
}

// SIGTERM or SIGINT ends a headless run as closing the window ends the game: the result screen
// on display is recorded once, the files are saved, and what was printed is all there.
TEST(RunnerScripts, AStopSignalEndsAHeadlessRunAsClosingTheWindowDoes) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir dir;
        const std::string script = dir.File("script.rps");
        // Up to the result screen's buttons, sped up for a moment, then a wait far longer than
        // the test.
        rpstest::WriteText(script, "until Menu\npress OnePlayer\npress Rock\nuntil ResultScene\n"
                                   "frames 30\nkeydown F\nframes 60\nkeyup F\n"
                                   "frames 600\ndump\nframes 2000000000\n");
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            const std::string data = dir.path().string();
            ::execl(RPS_BINARY, RPS_BINARY, "--headless", "--seed", "12", "--data-dir",
                    data.c_str(), "--script", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // The dump must reach the pipe while the run goes on: a line held back in a buffer is
        // not one the reader has.
        std::string printed;
        pollfd ready{out[0], POLLIN, 0};
        char c = 0;
        while (printed.find('\n') == std::string::npos && ::poll(&ready, 1, 30'000) == 1 &&
               ::read(out[0], &c, 1) == 1) {
            printed += c;
        }
        if (printed.find("\"scene\":\"ResultScene\"") == std::string::npos) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            ::close(out[0]);
            FAIL() << "no dump of the result screen came through";
        }
        EXPECT_FALSE(std::filesystem::exists(dir.File("preferences.json")));
        const float before = Record(dir, "SinglePlayerStats.dat").soloRoundWins +
                             Record(dir, "SinglePlayerStats.dat").soloRoundLosses +
                             Record(dir, "SinglePlayerStats.dat").soloRoundDraws;
        ::kill(child, signal);
        int status = 0;
        for (int waited = 0; waited < 1000 && ::waitpid(child, &status, WNOHANG) == 0; ++waited) {
            ::usleep(10'000);
        }
        if (::waitpid(child, &status, WNOHANG) == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the run did not end within 10 s";
        }
        ::close(out[0]);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by the game, not by the signal";
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        const rps::PlayerData solo = Record(dir, "SinglePlayerStats.dat");
        EXPECT_EQ(before, 0);
        EXPECT_EQ(solo.soloRoundWins + solo.soloRoundLosses + solo.soloRoundDraws, 1)
            << "the round on display, recorded once";
        EXPECT_EQ(solo.rockCount, 1);
        EXPECT_EQ(json::parse(Slurp(dir.File("preferences.json"))), json({{"SpeedUpUsed", 1}}))
            << "the preferences saved on the way out";
    }
}

// A script's end saves the preferences a run changed, as closing the window does, and a run that
// changed none leaves no file.
TEST(RunnerScripts, TheEndOfAScriptSavesThePreferencesItChanged) {
    const struct {
        const char* name;
        const char* script;
        int status;
        bool saved;
    } cases[] = {
        {"sped up", "until ResultScene\nframes 30\nkeydown F\nframes 60\n", 0, true},
        {"sped up, then a line that fails",
         "until ResultScene\nframes 30\nkeydown F\nframes 60\nuntil Nowhere\n", 1, true},
        {"never sped up", "until ResultScene\nframes 10\n", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string script = dir.File("script.rps");
        rpstest::WriteText(script,
                           std::string("until Menu\npress OnePlayer\npress Rock\n") + c.script);
        const ScriptRun run = RunScript(script, dir);
        EXPECT_EQ(run.status, c.status) << run.errors;
        if (c.saved) {
            EXPECT_EQ(json::parse(Slurp(dir.File("preferences.json"))), json({{"SpeedUpUsed", 1}}));
        } else {
            EXPECT_FALSE(std::filesystem::exists(dir.File("preferences.json")));
        }
    }
}

} // namespace
