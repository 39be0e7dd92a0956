/*
 * Plays real matches through a simulated World and checks what the player sees, when it happens
 * and what ends up in the statistics and the two save files. Begin builds the World and opens
 * player one's turn, PlayRound carries one round to the result screen, and the accessors then read
 * texts, timers, match state and counters from that World. Begin must come first, since the
 * helpers dereference a pointer that is null until then. Several tests build a fresh World for
 * each table row and drop it at the end of the row. Time moves only as the tests run frames, so
 * timings are checked as frame counts or simulated seconds.
 */
#include "screens/TurnHandler.hpp"

#include "../support/World.hpp"
#include "content/Scenes.hpp"
#include "match/GameManager.hpp"
#include "program/Wiring.hpp"
#include "stats/Stats.hpp"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::Color;
using rps::GameManager;
using rps::Stats;
using rps::TurnHandler;
using rpstest::World;
using rpstest::WorldOptions;
using ::testing::IsEmpty;

// The numbers follow the game's cycle: 1 beats 2, 2 beats 3 and 3 beats 1.
constexpr int S = 1;
constexpr int P = 2;
constexpr int R = 3;

// Alpha 0 makes a text invisible while its string stays set, so tests for a hidden announcement
// must compare the colour and not the string.
constexpr Color kClear{0, 0, 0, 0};
constexpr Color kBlue{0, 0.3f, 0.7f, 1};
constexpr Color kYellow{1, 0.9f, 0, 1};

// Any number other than S or P gives "Rock", so a mistyped hand shows up as a wrong round and not
// as an error here.
const char* ButtonOf(int hand) {
    return hand == S ? "Scissors" : hand == P ? "Paper" : "Rock";
}

// Prompt(2) ends in "..". The count must not be negative, because the cast would turn it into a
// huge length.
std::string Prompt(int dots) {
    return "Computer's Turn\nComputer Is Choosing" +
           std::string(static_cast<std::size_t>(dots), '.');
}

// The real game's scenes from the menu on, with the computer's hands known in advance.
class TurnHandlerTest : public ::testing::Test {
protected:
    // A test that has reset its world leaves null here, so only a world still held at the end is
    // checked for errors.
    void TearDown() override {
        if (world) {
            EXPECT_THAT(world->Errors(), IsEmpty());
        }
    }

    // Opens player one's turn of a new match in the mode.
    void Begin(bool duo, std::vector<int> computerHands = {}) {
        WorldOptions options;
        options.scenes = content::Scenes();
        options.computerHands = std::move(computerHands);
        // The video after a lost or drawn match would hold the announcement behind it.
        options.adverts = false;
        // The new World is built before the assignment destroys an old one. Tests that call Begin
        // in a loop reset the pointer first, so that two worlds are not alive at once.
        world = std::make_unique<World>(std::move(options));
        world->Until("Menu");
        world->Press(duo ? "TwoPlayers" : "OnePlayer");
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // line.
        ASSERT_EQ(scene(), "PlayerOneTurn");
    }
    // Player one's hand, and in duo mode player two's, up to the result screen's load.
    void PlayRound(int hand, int secondHand = 0) {
        ASSERT_EQ(scene(), "PlayerOneTurn");
        world->Press(ButtonOf(hand));
        ASSERT_EQ(scene(), "PlayerTwoTurn");
        // 0 is not a hand, so it marks a solo round in which the computer chooses by itself once
        // its wait is over.
        if (secondHand != 0) {
            world->Press(ButtonOf(secondHand));
        }
        // In solo this runs through the computer's whole 2.5 second wait, in duo through the short
        // delay after player two's press.
        world->Until("ResultScene");
    }

    const std::string& scene() const { return world->engine().activeScene(); }
    // The object is looked up by name on each call, so the same accessor serves the turn screens
    // and the result screen. After a scene change it gives the new screen's handler, whose timers
    // are not the old one's.
    TurnHandler& controller() const { return world->Get<TurnHandler>("TurnHandler"); }
    GameManager& match() const { return *world->engine().Service<GameManager>(); }
    Stats& stats() const { return *world->engine().Service<Stats>(); }
    Color ColorOf(const std::string& name) const { return world->Get<platform::Text>(name).color; }
    // What the screen shows: the two texts, their colours and the two buttons.
    struct Announcement {
        std::string round, winner;
        Color roundColor, winnerColor;
        // True only if both buttons are active. False does not tell whether one of them shows
        // alone, so a test that cares checks "Reset" and "Menu" separately.
        bool buttons;
    };
    Announcement Shown() const {
        return {world->TextOf("RoundText"), world->TextOf("WinnerText"), ColorOf("RoundText"),
                ColorOf("WinnerText"), world->Active("Reset") && world->Active("Menu")};
    }

    // Null before Begin and after a test's own reset.
    std::unique_ptr<World> world;
};

// ---- The computer's turn -------------------------------------------------------------------

TEST_F(TurnHandlerTest, TheComputersPromptGainsADotAtHalfOneAndOneAndAHalfSeconds) {
    Begin(false, {S});
    world->Press("Rock");
    ASSERT_EQ(scene(), "PlayerTwoTurn");
    // In solo the hand buttons are inactive while the computer chooses; in duo they stay for
    // player two.
    EXPECT_FALSE(world->Active("Rock"));
    EXPECT_FALSE(world->Active("Paper"));
    EXPECT_FALSE(world->Active("Scissors"));
    EXPECT_EQ(world->TextOf("RoundText"), "Round One");

    // Indexed by the number of dots; holds the first frame that showed that many. 0 means not seen
    // yet, which works because frames are counted from 1.
    std::vector<int> firstFrameWith(4, 0);
    // The turn takes about 150 frames, so the bound of 200 only stops a turn that never ends.
    for (int frame = 1; scene() == "PlayerTwoTurn" && frame < 200; ++frame) {
        world->Frames(1);
        // The frame just run may have loaded the result screen, where the timer and the prompt no
        // longer belong to this turn.
        if (scene() != "PlayerTwoTurn") {
            break;
        }
        // The wait starts at 2.5 seconds and counts down. With 1.8 left the prompt has one dot,
        // with 1.2 left two, and with 0.9 left three.
        const float left = controller().timeToWaitLeft();
        // Every threshold is strict.
        const int dots = left < 1 ? 3 : left < 1.5f ? 2 : left < 2 ? 1 : 0;
        ASSERT_EQ(world->TextOf("Player2Text"), Prompt(dots)) << "left " << left;
        if (firstFrameWith[dots] == 0) {
            firstFrameWith[dots] = frame;
        }
    }
    // Thirty frames of 1/60 second bring 2.5 down to about 2.0, right on the threshold. Rounding
    // decides whether frame 30 is already below it or frame 31 is the first, and the same holds at
    // 60 and 90 frames.
    EXPECT_THAT(firstFrameWith[1], ::testing::AnyOf(30, 31));
    EXPECT_THAT(firstFrameWith[2], ::testing::AnyOf(60, 61));
    EXPECT_THAT(firstFrameWith[3], ::testing::AnyOf(90, 91));
}

TEST_F(TurnHandlerTest, ExactlyTwoSecondsLeftShowsNoDotAndTheComputerChoosesPastZero) {
    Begin(false, {P});
    world->Press("Rock");
    // Quarter seconds are exact in single precision, so the thresholds are met exactly.
    const struct {
        // From 2.5 seconds the rows leave 2.25, 2.0, 1.75, 1.5, 1.25, 1.0, 0.75 and, after three
        // more frames, 0. The rows that land on 2.0, 1.5 and 1.0 still show the smaller number of
        // dots.
        int frames;
        int dots;
    } steps[] = {{1, 0}, {1, 0}, {1, 1}, {1, 1}, {1, 2}, {1, 2}, {1, 3}, {3, 3}};
    for (const auto& step : steps) {
        world->Frames(step.frames, 0.25f);
        EXPECT_EQ(world->TextOf("Player2Text"), Prompt(step.dots))
            << "left " << controller().timeToWaitLeft();
    }
    // Ten steps of 0.25 use up 2.5 exactly, so an exact comparison holds here; frames of 1/60
    // second would leave a rounding error.
    EXPECT_EQ(controller().timeToWaitLeft(), 0.0f);
    EXPECT_EQ(scene(), "PlayerTwoTurn");
    EXPECT_EQ(match().botChoose, -1) << "0 left is not below 0";
    // This frame takes the timer to -0.25. The choice and the change to the result screen both
    // happen within it.
    world->Frames(1, 0.25f);
    EXPECT_EQ(match().botChoose, P);
    EXPECT_EQ(scene(), "ResultScene");
}

TEST_F(TurnHandlerTest, TheComputerChoosesAfterTwoAndAHalfSecondsAtSixtyFramesASecond) {
    Begin(false, {P});
    world->Press("Rock");
    int frames = 0;
    // The bound keeps a turn that never ends from hanging the test; the check on the frame count
    // then fails.
    while (scene() == "PlayerTwoTurn" && frames < 300) {
        world->Frames(1);
        ++frames;
    }
    // 150 frames use up about 2.5 seconds, but the timer must fall below 0, so rounding may call
    // for one frame more.
    EXPECT_THAT(frames, ::testing::AnyOf(150, 151));
    EXPECT_EQ(scene(), "ResultScene");
    EXPECT_EQ(match().botChoose, P);
}

// The tick plays on each frame whose remaining time, widened to double, lies strictly between
// 0.93 and 0.96; long frames can step over that window.
TEST_F(TurnHandlerTest, TheThinkingTickPlaysOnlyInsideItsWindow) {
    const struct {
        float dt;
        // The window is 0.03 seconds wide. Frames of 1/60 or 1/50 second are shorter than that, so
        // one or two of them land inside. Steps of 0.08 go from 0.98 to 0.90 and steps of 0.1 from
        // 1.0 to 0.9, passing over it.
        int least, most;
    } cases[] = {{1.0f / 60, 1, 2}, {1.0f / 50, 1, 2}, {0.08f, 0, 0}, {0.1f, 0, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "frames of " << k.dt << " s");
        Begin(false, {S});
        world->Press("Rock");
        int ticks = 0;
        while (scene() == "PlayerTwoTurn") {
            // Pressing a hand plays UI3 as well, so only a rise in the count during this one frame
            // is taken as a tick.
            const int before = world->Played("UI3");
            world->Frames(1, k.dt);
            // Once the result screen is loaded the timer read below would be that screen's, so the
            // last frame is left out.
            if (scene() != "PlayerTwoTurn") {
                break;
            }
            const double left = static_cast<double>(controller().timeToWaitLeft());
            const bool played = world->Played("UI3") > before;
            EXPECT_EQ(played, left > 0.93 && left < 0.96) << "left " << left;
            ticks += played ? 1 : 0;
        }
        EXPECT_GE(ticks, k.least);
        EXPECT_LE(ticks, k.most);
        world.reset();
    }
}

TEST_F(TurnHandlerTest, PausingTheComputersTurnFreezesItAndResumeGoesOn) {
    Begin(false, {S});
    world->Press("Rock");
    // 0.6 seconds leave about 1.9 of the 2.5, which is the one-dot stretch.
    world->Seconds(0.6);
    world->Press("Pause");
    const float left = controller().timeToWaitLeft();
    const std::string prompt = world->TextOf("Player2Text");
    EXPECT_EQ(prompt, Prompt(1));
    // Five seconds are twice the whole wait, so a timer that still ran would have ended the turn.
    world->Seconds(5);
    EXPECT_EQ(scene(), "PlayerTwoTurn");
    EXPECT_EQ(controller().timeToWaitLeft(), left);
    EXPECT_EQ(world->TextOf("Player2Text"), prompt);

    const int ui4 = world->Played("UI4");
    world->Press("Resume");
    EXPECT_EQ(world->Played("UI4"), ui4 + 1);
    EXPECT_EQ(controller().timeToWaitLeft(), left) << "the frame of the press was held too";
    world->Seconds(0.1);
    EXPECT_LT(controller().timeToWaitLeft(), left);
    // Unpaused time now adds up to about 0.6 + 0.1 + 1.6 = 2.3 seconds, short of 2.5. The next 0.3
    // carry it past, which shows that the five paused seconds did not count.
    world->Seconds(1.6);
    EXPECT_EQ(scene(), "PlayerTwoTurn");
    world->Seconds(0.3);
    EXPECT_EQ(scene(), "ResultScene");
}

// ---- Duo turns -----------------------------------------------------------------------------

TEST_F(TurnHandlerTest, PlayerTwosChoiceHidesTheHandsAndTheResultFollowsAfterAThirdOfASecond) {
    Begin(true);
    world->Frames(5);
    EXPECT_EQ(world->TextOf("RoundText"), "Round One");
    // Taken before the press, because player two's screen replaces this one; it is compared at the
    // end of the test.
    const std::string scenePrompt = world->TextOf("Player1Text");
    world->Press("Rock");
    ASSERT_EQ(scene(), "PlayerTwoTurn");
    EXPECT_EQ(world->TextOf("RoundText"), "Round One");
    world->Frames(5);
    EXPECT_TRUE(world->Active("Rock"));

    const int ui3 = world->Played("UI3");
    world->Press("Paper");
    EXPECT_EQ(world->Played("UI3"), ui3 + 1);
    EXPECT_EQ(match().player2Choose, P);
    // The press itself closes the turn, although the screen stays up until the delay has run out.
    EXPECT_FALSE(match().player2Turn);
    for (const char* hand : {"Rock", "Paper", "Scissors"}) {
        EXPECT_FALSE(world->Active(hand)) << hand;
    }
    // Starts at 1 to count the frame in which the press was handled.
    int frames = 1;
    while (scene() == "PlayerTwoTurn" && frames < 60) {
        world->Frames(1);
        ++frames;
    }
    EXPECT_EQ(scene(), "ResultScene");
    // A third of a second is 20 frames at 60 a second; the range leaves room for where the
    // counting starts.
    EXPECT_THAT(frames, ::testing::AllOf(::testing::Ge(18), ::testing::Le(20)));
    EXPECT_EQ(scenePrompt, "Player One\nMake Your Choice!") << "duo prompts are the scene's own";
}

// ---- The result screen ---------------------------------------------------------------------

TEST_F(TurnHandlerTest, AnUndecidedRoundIsAnnouncedWithItsButtonsAtEightPointEightSeconds) {
    Begin(false, {S});
    PlayRound(R);
    // 8.7 seconds is just before the announcement and the further 0.2 reaches 8.9, just after it,
    // so the two readings enclose 8.8.
    world->Seconds(8.7);
    const Announcement before = Shown();
    EXPECT_EQ(before.winnerColor, kClear);
    EXPECT_EQ(before.roundColor, kClear);
    EXPECT_FALSE(world->Active("Reset"));
    EXPECT_FALSE(world->Active("Menu"));
    // The round's icon is already in the scene but fully transparent; it becomes visible together
    // with the announcement.
    EXPECT_EQ(world->Get<platform::Image>("p1round1").color.a, 0);

    world->Seconds(0.2);
    const Announcement after = Shown();
    EXPECT_EQ(after.round, "ROUND ONE");
    EXPECT_EQ(after.winner, "PLAYER WINS THIS ROUND!");
    EXPECT_EQ(after.roundColor, kYellow);
    EXPECT_EQ(after.winnerColor, kBlue);
    EXPECT_TRUE(after.buttons);
    EXPECT_EQ(world->TextOf("ResetText"), "NEXT ROUND");
    EXPECT_EQ(world->Get<platform::Image>("p1round1").color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(world->Get<platform::Image>("p1round1").sprite, "icon_win");
    EXPECT_EQ(controller().timeForTextLeft(), 3.0f) << "runs only for a decided match";
}

TEST_F(TurnHandlerTest, ADecidedMatchHidesTheRoundThenShowsTheMatchAndTheButtons) {
    // Rock beats Scissors twice, so the match is decided 2-0 and no third round follows.
    Begin(false, {S, S});
    PlayRound(R);
    world->Seconds(9);
    world->Press("Reset");
    PlayRound(R);
    // The round is judged on the result screen's own frames, so hasWon can be read only after one
    // of them has run.
    world->Frames(1);
    ASSERT_TRUE(match().hasWon);

    const struct {
        // Seconds since the frame run above. The first entry takes off that frame so that it falls
        // 8.9 seconds after the screen loaded.
        double at;
        const char* winner;
        Color color;
        // The buttons wait for the match text. It comes 3 seconds after the round's announcement,
        // at about 8.8 + 3 = 11.8, which the entries at 11.7 and 11.9 enclose.
        bool buttons;
    } timeline[] = {
        {8.9 - 1.0 / 60, "PLAYER WINS THIS ROUND!", kBlue, false},
        {10.6, "PLAYER WINS THIS ROUND!", kBlue, false},
        {10.8, "PLAYER WINS THIS ROUND!", kClear, false},
        {11.7, "PLAYER WINS THIS ROUND!", kClear, false},
        {11.9, "PLAYER WINS THE GAME!", kBlue, true},
        {14.0, "PLAYER WINS THE GAME!", kBlue, true},
    };
    double now = 0;
    for (const auto& moment : timeline) {
        SCOPED_TRACE(testing::Message() << moment.at << " s");
        // Seconds runs on from where the world stands, so it is given the step from the last entry
        // and not the total.
        world->Seconds(moment.at - now);
        now = moment.at;
        const Announcement shown = Shown();
        EXPECT_EQ(shown.round, "ROUND TWO");
        EXPECT_EQ(shown.roundColor, kYellow);
        EXPECT_EQ(shown.winner, moment.winner);
        // Between the two announcements the winner text keeps the round's wording and only turns
        // transparent, while the round text stays yellow throughout.
        EXPECT_EQ(shown.winnerColor, moment.color);
        EXPECT_EQ(shown.buttons, moment.buttons);
        EXPECT_EQ(world->TextOf("ResetText"), "PLAY AGAIN") << "a decided match keeps the caption";
    }
}

TEST_F(TurnHandlerTest, PausingTheResultScreenHoldsTheAnnouncement) {
    Begin(false, {S});
    PlayRound(R);
    // Eight seconds in, the announcement is about 0.8 seconds away, so the 3 second pause would
    // bring it on if its timer still ran.
    world->Seconds(8);
    world->Press("Pause");
    const float left = controller().timeForAnimLeft();
    world->Seconds(3);
    EXPECT_EQ(controller().timeForAnimLeft(), left);
    EXPECT_EQ(ColorOf("WinnerText"), kClear);
    EXPECT_FALSE(world->Active("Reset"));
    world->Press("Resume");
    // 8 + 0.7 = 8.7 unpaused seconds are still too early; the next 0.3 make 9.0 and pass the mark
    // at 8.8.
    world->Seconds(0.7);
    EXPECT_EQ(ColorOf("WinnerText"), kClear);
    world->Seconds(0.3);
    EXPECT_EQ(ColorOf("WinnerText"), kBlue);
    EXPECT_TRUE(world->Active("Reset"));
}

// Whole matches from the menu: every round's announcement and the match's.
TEST_F(TurnHandlerTest, EveryRoundAndTheMatchAreAnnounced) {
    struct Round {
        // The opponent is the computer in solo and player two in duo.
        int hand, opponent;
        const char* roundText;
        // The wording is not uniform, so each row spells it out: a draw in round one reads "ROUND
        // ONE IS A DRAW!", a later one "THIS ROUND IS A DRAW!", and in duo only player one's win
        // names round one.
        const char* winnerText;
    };
    const struct {
        const char* name;
        bool duo;
        std::vector<Round> rounds;
        const char* matchText;
    } cases[] = {
        {"solo, a win, a loss and a draw",
         false,
         {{R, S, "ROUND ONE", "PLAYER WINS THIS ROUND!"},
          {R, P, "ROUND TWO", "COMPUTER WINS THIS ROUND!"},
          {S, S, "ROUND THREE", "THIS ROUND IS A DRAW!"}},
         "THIS GAME IS A DRAW!"},
        {"solo, the computer wins two",
         false,
         {{P, S, "ROUND ONE", "COMPUTER WINS THIS ROUND!"},
          {P, P, "ROUND TWO", "THIS ROUND IS A DRAW!"},
          {R, P, "ROUND THREE", "COMPUTER WINS THIS ROUND!"}},
         "COMPUTER WINS THE GAME!"},
        {"solo, a win and two draws",
         false,
         {{R, R, "ROUND ONE", "ROUND ONE IS A DRAW!"},
          {S, P, "ROUND TWO", "PLAYER WINS THIS ROUND!"},
          {P, P, "ROUND THREE", "THIS ROUND IS A DRAW!"}},
         "PLAYER WINS THE GAME!"},
        {"duo, player one wins two",
         true,
         {{S, P, "ROUND ONE", "PLAYER ONE WINS ROUND ONE!"},
          {P, R, "ROUND TWO", "PLAYER ONE WINS THIS ROUND!"}},
         "PLAYER ONE WINS THE GAME!"},
        {"duo, player two wins after three",
         true,
         {{S, R, "ROUND ONE", "PLAYER TWO WINS THIS ROUND!"},
          {R, S, "ROUND TWO", "PLAYER ONE WINS THIS ROUND!"},
          {P, S, "ROUND THREE", "PLAYER TWO WINS THIS ROUND!"}},
         "PLAYER TWO WINS THE GAME!"},
        {"duo, three draws",
         true,
         {{S, S, "ROUND ONE", "ROUND ONE IS A DRAW!"},
          {R, R, "ROUND TWO", "THIS ROUND IS A DRAW!"},
          {P, P, "ROUND THREE", "THIS ROUND IS A DRAW!"}},
         "THIS GAME IS A DRAW!"},
    };
    // The turn screens write the round in mixed case and the result screen in capitals, so the two
    // need separate expectations.
    const char* labels[] = {"Round One", "Round Two", "Round Three"};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<int> computer;
        for (const auto& round : k.rounds) {
            // The computer's hands have to be known when the World is built, so a solo case
            // gathers them all before Begin. In duo the same numbers are pressed as player two's
            // hands instead.
            computer.push_back(round.opponent);
        }
        Begin(k.duo, k.duo ? std::vector<int>{} : computer);
        for (std::size_t i = 0; i < k.rounds.size(); ++i) {
            const Round& round = k.rounds[i];
            SCOPED_TRACE(round.roundText);
            world->Frames(1);
            EXPECT_EQ(world->TextOf("RoundText"), labels[i]);
            if (!k.duo) {
                EXPECT_EQ(world->TextOf("Player1Text"), "It's Your Turn\nMake Your Choice!");
            }
            world->Press(ButtonOf(round.hand));
            EXPECT_EQ(world->TextOf("RoundText"), labels[i]);
            if (k.duo) {
                world->Press(ButtonOf(round.opponent));
            }
            world->Until("ResultScene");
            world->Seconds(9);
            EXPECT_EQ(world->TextOf("RoundText"), round.roundText);
            EXPECT_EQ(world->TextOf("WinnerText"), round.winnerText);
            // Between rounds the match must still be open. The last round is left on the result
            // screen, so a match decided after two rounds simply has two entries.
            if (i + 1 < k.rounds.size()) {
                ASSERT_FALSE(match().hasWon);
                world->Press("Reset");
            }
        }
        ASSERT_TRUE(match().hasWon);
        // 9 + 3 = 12 seconds, past the 11.8 at which the match text replaces the round's.
        world->Seconds(3);
        EXPECT_EQ(world->TextOf("WinnerText"), k.matchText);
        EXPECT_TRUE(world->Active("Reset"));

        // A new match in the same mode.
        world->Press("Reset");
        EXPECT_EQ(scene(), "PlayerOneTurn");
        // Starting over clears the choices and the round count but keeps the mode.
        EXPECT_EQ(match().isTwoPlayer, k.duo);
        EXPECT_EQ(match().player1Choose, -1);
        EXPECT_EQ(match().totalRounds, 0);
        EXPECT_THAT(world->Errors(), IsEmpty());
        world.reset();
    }
}

// ---- Recording and saving ------------------------------------------------------------------

TEST_F(TurnHandlerTest, LeavingTheResultScreenByAButtonRecordsOnceAndSaves) {
    const struct {
        const char* button;
        const char* next;
        const char* cue;
        int plays;
    } cases[] = {
        // The button and the next-round command each play the cue; the second restarts it.
        {"Reset", "PlayerOneTurn", "UI2", 2},
        {"Menu", "Menu", "UI4", 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.button);
        Begin(false, {S});
        PlayRound(R);
        world->Seconds(9);
        // Earlier screens have already saved both files. Removing them here means that whatever
        // exists afterwards was written by this press.
        std::filesystem::remove(world->SoloPath());
        std::filesystem::remove(world->DuoPath());
        const int cue = world->Played(k.cue);
        world->Press(k.button);
        EXPECT_EQ(scene(), k.next);
        EXPECT_EQ(world->Played(k.cue), cue + k.plays);
        EXPECT_EQ(stats().soloRoundWins, 1);
        EXPECT_EQ(world->SoloFile().soloRoundWins, 1);
        // Rock is the one hand chosen so far, 1 of 1.
        EXPECT_EQ(world->SoloFile().rockPercent, 100);
        // Both files are written, even though only solo counters have changed.
        EXPECT_TRUE(std::filesystem::exists(world->DuoPath()));
        EXPECT_THAT(world->Errors(), IsEmpty());
        world.reset();
    }
}

// A hand chosen for a round the computer never plays is not counted, whichever way the game
// leaves the computer's turn: by MENU, by Esc and YES, or by the end of the game (closing the
// window, a stop signal and the end of a script all end it so). The hands played are counted
// as chosen, each in its own round.
TEST_F(TurnHandlerTest, TheUnplayedRoundsHandIsNotCountedOnAnyWayOut) {
    const struct {
        const char* name;
        std::vector<const char*> presses;
    } cases[] = {{"MENU", {"Menu"}}, {"Esc and YES", {"Leave", "Yes"}}, {"the game ends", {}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Scissors against Scissors is a draw and Rock against Scissors a win, so the match stands
        // at 1-0 and goes to a third round. Two hands are enough, since the computer never plays
        // that one.
        Begin(false, {S, S});
        PlayRound(S);
        world->Seconds(9);
        world->Press("Reset");
        PlayRound(R);
        world->Seconds(9);
        world->Press("Reset");
        world->Press("Paper");
        ASSERT_EQ(scene(), "PlayerTwoTurn");
        // Half a second of the 2.5 second wait, so the computer has not chosen yet when the turn
        // is left.
        world->Frames(30);
        for (const char* press : k.presses) {
            world->Press(press);
        }
        world->Frames(1);
        world->End();
        const rps::PlayerData solo = world->SoloFile();
        // The third round's Paper was counted when it was pressed and must be taken back: two
        // hands remain, each 50 percent.
        EXPECT_EQ(solo.scissorsCount, 1);
        EXPECT_EQ(solo.rockCount, 1);
        EXPECT_EQ(solo.paperCount, 0);
        EXPECT_EQ(solo.totalCount, 2);
        EXPECT_EQ(solo.rockPercent, 50);
        world.reset();
    }
}

// Two fingers on the screen: both presses arrive in the same frame, before the scene changes.
TEST_F(TurnHandlerTest, TwoButtonPressesInOneFrameRecordTheResultScreenOnce) {
    const std::pair<const char*, const char*> cases[] = {
        {"Reset", "Reset"}, {"Reset", "Menu"}, {"Menu", "Reset"}, {"Menu", "Menu"}};
    for (const auto& [first, second] : cases) {
        SCOPED_TRACE(testing::Message() << first << " and " << second);
        Begin(false, {S});
        PlayRound(R);
        world->Seconds(9);
        auto& engine = world->engine();
        // Click runs no frame, unlike Press, so the second click still finds the first screen's
        // buttons. Both take effect in the one frame below.
        engine.Click(world->Get<platform::Button>(first));
        engine.Click(world->Get<platform::Button>(second));
        world->Frames(1);
        EXPECT_EQ(stats().soloRoundWins, 1);
        EXPECT_EQ(world->SoloFile().soloRoundWins, 1);
        EXPECT_THAT(world->Errors(), IsEmpty());
        world.reset();
    }
}

TEST_F(TurnHandlerTest, TwoHandsPressedInOneFrameTakeOnlyTheFirst) {
    Begin(false, {S});
    auto& engine = world->engine();
    engine.Click(world->Get<platform::Button>("Rock"));
    engine.Click(world->Get<platform::Button>("Paper"));
    world->Frames(1);
    ASSERT_EQ(scene(), "PlayerTwoTurn");
    EXPECT_EQ(match().player1Choose, R);
    EXPECT_EQ(match().player1Choose2, -1) << "the second press would be round two's choice";
    // A hand is counted as it is chosen, so a second accepted press would make this 2.
    EXPECT_EQ(stats().totalCount, 1);
    EXPECT_EQ(world->TextOf("RoundText"), "Round One");
}

TEST_F(TurnHandlerTest, TheApplicationEndingOnTheResultScreenRecordsItOnce) {
    Begin(true);
    PlayRound(S, P);
    // Two seconds in, the round is judged but not yet announced. It is recorded all the same,
    // because recording does not wait for the text.
    world->Seconds(2);
    world->End();
    const rps::PlayerData duo = world->DuoFile();
    EXPECT_EQ(duo.playerOneRoundWins, 1);
    EXPECT_EQ(duo.playerTwoRoundWins + duo.duoRoundDraws + duo.playerOneGameWins, 0);
    EXPECT_THAT(world->Errors(), IsEmpty());
}

TEST_F(TurnHandlerTest, LeavingATurnScreenSavesButRecordsNothing) {
    Begin(false, {P});
    // Nothing is on disk until a turn screen is left; the press below is what first writes the
    // files.
    EXPECT_FALSE(std::filesystem::exists(world->SoloPath()));
    world->Press("Rock");
    ASSERT_EQ(scene(), "PlayerTwoTurn");
    rps::PlayerData solo = world->SoloFile();
    EXPECT_EQ(solo.rockCount, 1);
    EXPECT_EQ(solo.totalCount, 1);
    EXPECT_EQ(solo.rockPercent, 100);
    // -0 and 0 compare equal, so only the sign bit can tell them apart.
    EXPECT_TRUE(std::signbit(solo.paperPercent)) << "0 of 1 is negative zero";
    EXPECT_TRUE(std::filesystem::exists(world->DuoPath()));

    world->Until("ResultScene");
    // Rock loses to Paper, so the computer gains a round here. The loss itself is recorded only
    // when the result screen is left, which is why the counters below are still 0.
    world->Frames(1);
    EXPECT_EQ(match().botRounds, 1) << "judged on the result screen";
    solo = world->SoloFile();
    EXPECT_EQ(solo.soloRoundLosses, 0);
    EXPECT_EQ(stats().soloRoundLosses, 0);
}

TEST_F(TurnHandlerTest, TheMenuFromTheNextTurnDoesNotRecordTheLastRoundAgain) {
    Begin(false, {S});
    PlayRound(R);
    world->Seconds(9);
    world->Press("Reset");
    ASSERT_EQ(scene(), "PlayerOneTurn");
    ASSERT_EQ(stats().soloRoundWins, 1);
    world->Frames(10);
    // The last round's hands are still in the match, so recording again on this way out would
    // count the same win twice.
    world->Press("Menu");
    EXPECT_EQ(scene(), "Menu");
    EXPECT_EQ(stats().soloRoundWins, 1);
    EXPECT_EQ(world->SoloFile().soloRoundWins, 1);
    EXPECT_EQ(stats().rockCount, 1);
}

TEST_F(TurnHandlerTest, TheMenuDuringTheComputersTurnTakesBackTheCountedChoice) {
    Begin(false, {S});
    world->Press("Paper");
    world->Seconds(1);
    world->Press("Menu");
    EXPECT_EQ(scene(), "Menu");
    EXPECT_EQ(match().player1Choose, -1);
    const rps::PlayerData solo = world->SoloFile();
    EXPECT_EQ(solo.paperCount, 0);
    EXPECT_EQ(solo.totalCount, 0);
    // With the only choice taken back the share is 0 of 0, which is NaN. It equals nothing, not
    // even itself, so it cannot be compared with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(solo.paperPercent));
    EXPECT_EQ(solo.soloRoundWins + solo.soloRoundLosses + solo.soloRoundDraws, 0);
}

} // namespace
