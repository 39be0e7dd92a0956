#include "../support/TempDir.hpp"
#include "content/Scenes.hpp"
#include "match/GameManager.hpp"
#include "program/Wiring.hpp"
#include "runner/Runner.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The whole game headless, driven by runner commands as a player's mouse and keyboard would.
class RunnerInput : public ::testing::Test {
protected:
    void Start(bool adverts = false, std::uint64_t seed = 1) {
        TearDown(); // one game at a time in the data folder
        app::CommandLine options;
        options.dataDir = dir_.path().string();
        options.seed = seed;
        if (!adverts) {
            options.adGameId = app::kNoAds;
        }
        auto audio = std::make_unique<platform::HeadlessAudio>();
        platform::HeadlessAudio& played = *audio;
        engine_ = std::make_unique<platform::Engine>(content::Scenes(),
                                                     app::MakeServices(options, std::move(audio)));
        engine_->Start();
        runner_ = std::make_unique<app::Runner>(*engine_, played, out_, app::GameInputNames());
    }
    void TearDown() override {
        runner_.reset();
        engine_.reset();
    }
    void Run(std::initializer_list<const char*> lines) {
        for (const char* line : lines) {
            runner_->Execute(line);
        }
    }
    json Dump() {
        out_.str("");
        runner_->Execute("dump");
        return json::parse(out_.str());
    }
    // The centre of a visible button, from the dump's rect, as a "click X Y" line.
    std::string ClickOn(const std::string& button) {
        const json rect = Dump()["objects"].at(button).at("rect");
        return "click " + std::to_string(rect[0].get<double>() + rect[2].get<double>() / 2) + " " +
               std::to_string(rect[1].get<double>() + rect[3].get<double>() / 2);
    }
    void Line(const std::string& line) { runner_->Execute(line); }
    // From launch to the menu, the splash dismissed by a click and faded.
    void ToMenu() {
        Run({"until Menu", "frames 20", "click 640 360", "frames 40"});
        ASSERT_FALSE(Dump()["objects"]["Splash"]["active"].get<bool>());
    }

    rpstest::TempDir dir_;
    std::ostringstream out_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<app::Runner> runner_;
};

TEST_F(RunnerInput, KeysOnTheSplashDismissItAndReachNothingUnderIt) {
    Start();
    Run({"until Menu", "frames 20", "key Return", "frames 5"});
    json d = Dump();
    EXPECT_LT(d["objects"]["Splash"]["alpha"].get<double>(), 1.0) << "the first key fades it";
    EXPECT_EQ(d["focus"], nullptr) << "nothing under the splash took the focus";
    Run({"key Return", "frames 1", "key Down", "key 1", "key Return", "frames 40"});
    d = Dump();
    EXPECT_EQ(d["scene"], "Menu") << "no match started under the splash";
    EXPECT_FALSE(d["objects"]["Splash"]["active"].get<bool>());
    Run({"key Return", "frames 1", "key Return", "frames 1"});
    EXPECT_EQ(Dump()["scene"], "PlayerOneTurn") << "once faded, the menu takes the keys";
}

// Dismissed before the intro timer's 3.3 s, the splash fades onto the menu, which comes at once
// and takes the next click; left alone, the menu comes at 3.3 s as ever.
TEST_F(RunnerInput, DismissingTheSplashEarlyBringsTheMenuAtOnce) {
    Start();
    Run({"frames 60", "key Space", "frames 2"});
    EXPECT_EQ(Dump()["scene"], "Menu");
    Run({"frames 40"});
    ASSERT_FALSE(Dump()["objects"]["Splash"]["active"].get<bool>());
    Line(ClickOn("OnePlayer"));
    Run({"frames 1"});
    EXPECT_EQ(Dump()["scene"], "PlayerOneTurn");

    Start();
    Run({"frames 197"});
    EXPECT_EQ(Dump()["scene"], "Splash");
    Run({"frames 2"});
    EXPECT_EQ(Dump()["scene"], "Menu");
}

// A double press on one screen must not act on the next: the first press of each pair leaves
// the screen, the second lands within 0.1 s on whatever lies under it there.
TEST_F(RunnerInput, ADoublePressActsOnlyOnTheScreenWhereItBegan) {
    const struct {
        const char* name;
        const char* menuButton;
        std::vector<std::string> press; // the double press, 0.1 s apart: keys or buttons
        const char* scene;              // where it ends
        int player1Choose;              // the one hand chosen, if any
    } cases[] = {
        {"double click on TWO PLAYERS",
         "TwoPlayers",
         {"TwoPlayers", "TwoPlayers"},
         "PlayerOneTurn",
         -1},
        {"double click on ROCK in duo", "TwoPlayers", {"Rock", "Rock"}, "PlayerTwoTurn", 3},
        {"2 2 in duo", "TwoPlayers", {"key 2", "key 2"}, "PlayerTwoTurn", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        ToMenu();
        if (c.scene == std::string("PlayerTwoTurn")) {
            Line(ClickOn(c.menuButton));
            Run({"frames 30"});
            ASSERT_EQ(Dump()["scene"], "PlayerOneTurn");
        }
        // Both clicks land where the first button was: the second on what lies there next.
        const std::string first = c.press[0].starts_with("key ") ? c.press[0] : ClickOn(c.press[0]);
        Line(first);
        Run({"frames 6"});
        EXPECT_TRUE(Dump()["inputHeldBack"].get<bool>());
        Line(first);
        Run({"frames 30"});
        const json d = Dump();
        EXPECT_EQ(d["scene"], c.scene);
        EXPECT_FALSE(d["inputHeldBack"].get<bool>());
        EXPECT_EQ(d["GameManager"]["player1Choose"], c.player1Choose);
        EXPECT_EQ(d["GameManager"]["player2Choose"], -1) << "player two's turn was not taken";
        EXPECT_TRUE(d["objects"]["Rock"]["active"].get<bool>());
    }
}

// A press that does not repeat the one that left the screen is meant for the new one: it acts
// at once, 0.15 s after the change.
TEST_F(RunnerInput, ADifferentKeyOrPlaceActsAtOnceOnANewScreen) {
    const struct {
        const char* name;
        const char* mode;
        std::string leave; // leaves the menu or player one's turn
        std::string next;  // 0.15 s later
        const char* scene;
        int player1Choose;
        int player2Choose;
    } cases[] = {
        {"key 2 after ONE PLAYER", "OnePlayer", "", "key 2", "PlayerTwoTurn", 2, -1},
        {"player two's key after player one's", "TwoPlayers", "key 1", "key 3", "ResultScene", 3,
         1},
        {"a click on PAPER after one on ROCK", "TwoPlayers", "Rock", "Paper", "ResultScene", 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        ToMenu();
        const auto line = [this](const std::string& what) {
            return what.starts_with("key ") ? what : ClickOn(what);
        };
        if (c.leave.empty()) {
            Line(ClickOn(c.mode));
        } else {
            Run({"frames 1"});
            Line(ClickOn(c.mode));
            Run({"frames 30"});
            ASSERT_EQ(Dump()["scene"], "PlayerOneTurn");
            Line(line(c.leave));
        }
        Run({"frames 9"});
        ASSERT_TRUE(Dump()["inputHeldBack"].get<bool>());
        Line(line(c.next));
        Run({"frames 30"});
        const json d = Dump();
        EXPECT_EQ(d["scene"], c.scene);
        EXPECT_EQ(d["GameManager"]["player1Choose"], c.player1Choose);
        EXPECT_EQ(d["GameManager"]["player2Choose"], c.player2Choose);
    }
}

// Enter presses the focused main button even when the mouse was used last and no ring shows.
TEST_F(RunnerInput, EnterPressesTheMainButtonAtOnceAfterTheMouse) {
    Start();
    ToMenu();
    Run({"press OnePlayer", "press Rock", "until ResultScene", "frames 540"});
    Line(ClickOn("Pause"));
    Run({"frames 1"});
    Line(ClickOn("Resume"));
    Run({"frames 1"});
    ASSERT_EQ(Dump()["focus"], "Reset");
    Run({"key Return", "frames 1"});
    EXPECT_EQ(Dump()["scene"], "PlayerOneTurn") << "one Enter after the mouse";
}

// Fast-forward follows the hold, whenever it began: in the first moment of the result screen,
// or on the turn screen before it.
TEST_F(RunnerInput, FastForwardFollowsAHoldBegunAtAnyMoment) {
    for (const bool carried : {false, true}) {
        SCOPED_TRACE(carried ? "held from player two's turn" : "held from 0.1 s in");
        Start();
        ToMenu();
        Run({"press TwoPlayers", "press Rock", "frames 1"});
        if (carried) {
            Run({"keydown F", "press Paper", "until ResultScene", "frames 6"});
        } else {
            Run({"press Paper", "until ResultScene", "frames 6", "keydown F"});
        }
        Run({"frames 1"});
        const json start = Dump();
        EXPECT_TRUE(start["fastForward"].get<bool>());
        Run({"frames 30"});
        EXPECT_EQ(Dump()["frame"].get<int>(), start["frame"].get<int>() + 120);
        Run({"keyup F", "frames 30"});
        EXPECT_FALSE(Dump()["fastForward"].get<bool>());
    }
}

// The result screen's one button is PAUSE while the fight plays; NEXT ROUND takes the focus when
// it appears, and RESUME when the keyboard pauses.
TEST_F(RunnerInput, TheFocusFollowsTheResultScreensButtons) {
    Start();
    ToMenu();
    Run({"key Tab", "key Return", "frames 30", "key 1", "until ResultScene", "frames 30",
         "key Return"});
    Run({"frames 1"});
    EXPECT_EQ(Dump()["focus"], "Pause");
    Run({"frames 540"});
    json d = Dump();
    ASSERT_TRUE(d["objects"]["Reset"]["active"].get<bool>());
    EXPECT_EQ(d["focus"], "Reset");
    EXPECT_EQ(d["objects"]["ResetText"]["text"], "NEXT ROUND");

    Run({"key Up", "key Right", "frames 1"});
    ASSERT_EQ(Dump()["focus"], "Pause");
    Run({"key Return", "frames 1"});
    d = Dump();
    EXPECT_TRUE(d["objects"]["Resume"]["active"].get<bool>());
    EXPECT_EQ(d["focus"], "Resume") << "paused with the keyboard";
    Run({"key Return", "frames 1"});
    EXPECT_EQ(Dump()["focus"], "Reset") << "resumed: back to the way on";
    Run({"key Return", "frames 1"});
    EXPECT_EQ(Dump()["scene"], "PlayerOneTurn");
}

TEST_F(RunnerInput, EscapeAsksBeforeQuittingOrLeavingAMatch) {
    Start();
    ToMenu();
    Run({"key Escape", "frames 1"});
    json d = Dump();
    EXPECT_TRUE(d["objects"]["QuitQuestion"]["active"].get<bool>());
    EXPECT_EQ(d["objects"]["QuitQuestionText"]["text"], "Quit RPS Duel?");
    EXPECT_EQ(d["focus"], "Yes");
    Run({"key Escape", "frames 1"});
    EXPECT_FALSE(Dump()["objects"]["QuitQuestion"]["active"].get<bool>()) << "NO";
    Line(ClickOn("Quit"));
    Run({"frames 1"});
    EXPECT_TRUE(Dump()["objects"]["QuitQuestion"]["active"].get<bool>()) << "the QUIT control";
    Run({"click 200 200", "frames 1"});
    EXPECT_TRUE(Dump()["objects"]["QuitQuestion"]["active"].get<bool>())
        << "a click beside the question reaches nothing";
    EXPECT_FALSE(engine_->quitRequested());
    Line(ClickOn("No"));
    Run({"frames 1"});
    EXPECT_FALSE(Dump()["objects"]["QuitQuestion"]["active"].get<bool>());
    {
        // Asked by a mouse player, Enter answers YES at once.
        Line(ClickOn("Quit"));
        std::istringstream enter("frames 1\nkey Return\nframes 1\ndump\n");
        out_.str("");
        runner_->Run(enter);
        EXPECT_TRUE(engine_->quitRequested());
        EXPECT_THAT(out_.str(), IsEmpty()) << "the script ends with the quit";
    }
    Start();
    ToMenu();

    // On a turn screen Esc asks first, since leaving loses the match.
    Run({"key Escape", "frames 1", "press OnePlayer", "frames 30", "key Escape", "frames 1"});
    d = Dump();
    ASSERT_EQ(d["scene"], "PlayerOneTurn") << "the Esc did not leave at once";
    EXPECT_TRUE(d["objects"]["LeaveQuestion"]["active"].get<bool>());
    Run({"key 2", "frames 1"});
    EXPECT_EQ(Dump()["scene"], "PlayerOneTurn") << "the hands wait behind the question";
    Run({"key Return", "frames 1"});
    EXPECT_EQ(Dump()["scene"], "Menu");
}

// Esc asks the same question on every screen of a match, and the game waits for the answer:
// the computer's turn does not run on behind it, nor does the result screen.
TEST_F(RunnerInput, EscapeAsksOnEveryScreenOfAMatchAndTheQuestionHoldsTheGame) {
    const struct {
        const char* name;
        std::vector<const char*> to; // from the menu to the screen asked on
        const char* scene;
    } cases[] = {
        {"the computer's turn", {"press OnePlayer", "press Rock", "frames 30"}, "PlayerTwoTurn"},
        {"player two's turn", {"press TwoPlayers", "press Rock", "frames 30"}, "PlayerTwoTurn"},
        {"the result screen, 1 s in",
         {"press OnePlayer", "press Rock", "until ResultScene", "frames 60"},
         "ResultScene"},
        {"a mid-match result screen with its buttons",
         {"press OnePlayer", "press Rock", "until ResultScene", "frames 600"},
         "ResultScene"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        ToMenu();
        for (const char* line : c.to) {
            Line(line);
        }
        Run({"key Escape", "frames 1"});
        const json asked = Dump();
        ASSERT_EQ(asked["scene"], c.scene);
        EXPECT_TRUE(asked["objects"]["LeaveQuestion"]["active"].get<bool>());
        EXPECT_EQ(asked["objects"]["LeaveQuestionText"]["text"], "Leave this match?");
        Run({"frames 300"});
        const json held = Dump();
        EXPECT_EQ(held["scene"], c.scene) << "nothing ran on behind the question";
        EXPECT_EQ(held["time"], asked["time"]);
        EXPECT_EQ(held["objects"], asked["objects"]);
        EXPECT_EQ(held["animators"], asked["animators"]);
        Run({"key Escape", "frames 1"});
        EXPECT_FALSE(Dump()["objects"]["LeaveQuestion"]["active"].get<bool>()) << "NO";
        Run({"frames 2"});
        EXPECT_GT(Dump()["time"].get<double>(), held["time"].get<double>()) << "on again";
        Run({"key Escape", "frames 1", "key Return", "frames 1"});
        EXPECT_EQ(Dump()["scene"], "Menu") << "YES";
    }
}

// Once the match is decided nothing is lost by leaving: Esc goes to the menu at once.
TEST_F(RunnerInput, EscapeOnADecidedMatchsResultScreenLeavesAtOnce) {
    Start();
    ToMenu();
    // Seed 1: the computer draws Scissors twice, so two Rocks win the match.
    Run({"press OnePlayer", "press Rock", "until ResultScene", "frames 600", "press Reset",
         "press Rock", "until ResultScene", "frames 60"});
    ASSERT_TRUE(engine_->Service<rps::GameManager>()->hasWon);
    Run({"key Escape", "frames 1"});
    EXPECT_EQ(Dump()["scene"], "Menu");
}

// PAUSED stands for everything drawn: the fighters' flights and poses as well as the texts.
TEST_F(RunnerInput, PauseFreezesTheWholeResultScreen) {
    Start();
    ToMenu();
    Run({"press OnePlayer", "press Rock", "until ResultScene", "frames 500", "press Pause"});
    const json paused = Dump();
    Run({"frames 240"});
    const json later = Dump();
    EXPECT_EQ(later["time"], paused["time"]);
    EXPECT_EQ(later["objects"], paused["objects"]);
    EXPECT_EQ(later["animators"], paused["animators"]);
    EXPECT_EQ(later["FlightManager"], paused["FlightManager"]);
    EXPECT_FALSE(later["fastForward"].get<bool>());
}

// Nobody watches a window without the focus: a local match pauses (PAUSED, everything held)
// and goes on once the player presses RESUME; a screen without a match pays no heed.
TEST_F(RunnerInput, LosingTheFocusPausesALocalMatch) {
    const struct {
        const char* name;
        std::vector<const char*> to;
        bool pauses;
    } cases[] = {
        {"the menu", {}, false},
        {"player one's turn", {"press OnePlayer", "frames 30"}, true},
        {"the computer's turn", {"press OnePlayer", "press Rock", "frames 30"}, true},
        {"the result screen", {"press OnePlayer", "press Rock", "until ResultScene"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        ToMenu();
        for (const char* line : c.to) {
            Line(line);
        }
        Run({"focus lost", "frames 2"});
        const json away = Dump();
        if (!c.pauses) {
            EXPECT_FALSE(away["objects"].contains("Resume"));
            continue;
        }
        EXPECT_TRUE(away["objects"]["Resume"]["active"].get<bool>());
        EXPECT_TRUE(away["objects"]["PausedText"]["active"].get<bool>());
        Run({"frames 300", "focus gained", "frames 1"});
        const json back = Dump();
        EXPECT_EQ(back["time"], away["time"]) << "held while away and on coming back";
        EXPECT_EQ(back["scene"], away["scene"]);
        Run({"key Return", "frames 2"});
        const json resumed = Dump();
        EXPECT_FALSE(resumed["objects"]["Resume"]["active"].get<bool>()) << "RESUME, focused";
        EXPECT_GT(resumed["time"].get<double>(), away["time"].get<double>());
    }
}

// Seed 1 has the computer draw Scissors: two Paper hands lose the match, and the video follows.
TEST_F(RunnerInput, WhileTheAdvertisementShowsTheGameStandsStill) {
    Start(true);
    Run({"until Menu", "press Splash", "frames 40", "press OnePlayer", "press Paper",
         "until ResultScene", "frames 540", "press Reset", "press Paper", "until ResultScene"});
    json d;
    for (int i = 0; i < 900 && !(d = Dump())["ads"]["showing"].get<bool>(); ++i) {
        Run({"frames 1"});
    }
    ASSERT_TRUE(d["ads"]["showing"].get<bool>());
    const json before = Dump();
    Run({"frames 120"});
    const json held = Dump();
    EXPECT_EQ(held["frame"], before["frame"]);
    EXPECT_EQ(held["time"], before["time"]);
    EXPECT_EQ(held["objects"], before["objects"]);
    EXPECT_THAT(held["cues"], IsEmpty());
    EXPECT_TRUE(held["ads"]["showing"].get<bool>());
    for (const char* line : {"until Menu", "press Menu", "press Pause"}) {
        SCOPED_TRACE(line);
        try {
            Line(line);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr("an advertisement is showing"));
        }
    }
    EXPECT_EQ(Dump()["frame"], before["frame"]);

    Run({"press AdClose"});
    d = Dump();
    EXPECT_FALSE(d["ads"]["showing"].get<bool>());
    EXPECT_EQ(d["frame"].get<int>(), before["frame"].get<int>() + 1) << "on from where it was";
    Run({"frames 720"});
    d = Dump();
    EXPECT_TRUE(d["objects"]["Reset"]["active"].get<bool>());
    EXPECT_EQ(d["objects"]["WinnerText"]["text"], "COMPUTER WINS THE GAME!");
}

TEST_F(RunnerInput, HoldingFOnTheResultScreenRunsFourFramesADisplayedFrame) {
    Start();
    ToMenu();
    Run({"press OnePlayer", "press Rock", "until ResultScene", "frames 30"});
    const json start = Dump();
    EXPECT_TRUE(start["objects"]["SpeedUpHint"]["active"].get<bool>());
    Run({"keydown F", "frames 60"});
    json d = Dump();
    EXPECT_TRUE(d["fastForward"].get<bool>());
    EXPECT_EQ(d["frame"].get<int>(), start["frame"].get<int>() + 240);
    EXPECT_NEAR(d["time"].get<double>() - start["time"].get<double>(), 4.0, 1e-3);
    EXPECT_FALSE(d["objects"]["SpeedUpHint"]["active"].get<bool>());
    Run({"keyup F", "frames 60"});
    EXPECT_EQ(Dump()["frame"].get<int>(), d["frame"].get<int>() + 60);
    // The pointer held away from the buttons does the same; on a button it does not.
    Run({"down 640 400", "frames 10", "up 640 400", "frames 1"});
    d = Dump();
    Run({"down 1163 56", "frames 10"});
    EXPECT_EQ(Dump()["frame"].get<int>(), d["frame"].get<int>() + 10) << "held on PAUSE";
}

TEST_F(RunnerInput, InputCommandsReportTheirMistakes) {
    Start();
    for (const char* line :
         {"key NoSuchKey", "click 10", "click 1280 5", "down x 5", "focus away", "focus"}) {
        SCOPED_TRACE(line);
        EXPECT_THROW(Line(line), std::runtime_error);
    }
}

// press is the direct press that passes over covers, but its argument is checked as the button
// checks it: a choice card takes a hand, 1 to 3, and a line bringing anything else fails.
TEST_F(RunnerInput, PressChecksTheArgumentAsTheButtonWould) {
    Start();
    ToMenu();
    Run({"press OnePlayer", "frames 20"});
    for (const char* line :
         {"press Rock 9", "press Rock 0", "press Rock 4", "press Rock -1", "press Rock x",
          "press Rock 3x", "press Rock 03", "press Paper Rock"}) {
        SCOPED_TRACE(line);
        try {
            Line(line);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr("is not an argument its command takes: a hand is 1"));
        }
    }
    json d = Dump();
    EXPECT_EQ(d["scene"], "PlayerOneTurn");
    EXPECT_EQ(d["GameManager"]["player1Choose"], -1) << "no line that failed stored a hand";

    // Another hand than the card's own is the player's choice all the same.
    Run({"press Paper 3"});
    EXPECT_EQ(Dump()["GameManager"]["player1Choose"], 3);
}

} // namespace
