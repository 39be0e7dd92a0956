/*
 * Runs the statistics screen against files written into the test world's own folder and compares
 * its texts, bars and reset buttons with what those files hold. The usual path is to write the
 * files, run one frame so the services exist, load the screen, and read the widgets by object
 * name. Numbers reach the widgets when the screen is loaded, so a changed file or a reset shows
 * only after another load. The solo and the duo half have separate files and must not affect each
 * other.
 */
#include "../support/World.hpp"
#include "computer/CleverComputer.hpp"
#include "content/Scenes.hpp"
#include "content/Services.hpp"
#include "match/GameManager.hpp"
#include "stats/PlayerData.hpp"
#include "stats/Stats.hpp"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using TextTable = std::vector<std::pair<std::string, std::string>>;

// The services first, then the statistics screen as the game lays it out.
class StatsScreen : public ::testing::Test {
protected:
    // The services' scene comes first because the statistics screen uses what it registers. The
    // menu is built empty, which is enough for Back to have a scene to go to.
    StatsScreen()
        : h(platform::SceneTable{"Boot",
                                 {{"Boot", content::AddServices},
                                  {"Stats", content::BuildStats},
                                  {"Menu", rpstest::Empty}}}) {}

    // The name is appended to the folder as it stands, so it must bring its own leading separator,
    // as "/SinglePlayerStats.dat" does. Binary mode keeps the record's bytes from being changed as
    // line endings. The stream closes on return, so the file is complete before a following Open.
    void WriteFile(const char* name, const rps::PlayerData& data) {
        const auto bytes = rps::WritePlayerData(data);
        std::ofstream out(h.dir().path().string() + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    // Registers the services, loads the screen and runs its first frame.
    void Open() {
        h.engine().Frame(0.02f);
        h.engine().LoadScene("Stats");
        // One frame makes the requested scene active and the next is its first frame, after which
        // the texts can be read.
        h.Frames(2, 0.02f);
        ASSERT_EQ(h.engine().activeScene(), "Stats");
    }

    // Checks only the names listed and goes on after a mismatch, so one run reports all the wrong
    // texts.
    void ExpectTexts(const TextTable& expected) {
        for (const auto& [name, text] : expected) {
            EXPECT_EQ(h.TextOf(name), text) << name;
        }
    }

    rpstest::World h;
};

// With no hands counted there is no total to divide by, so a share shows a dash without a percent
// sign, while plain counters show 0. The wording is compared exactly, including the space before
// "Games Lost".
TEST_F(StatsScreen, WithoutFilesEveryCounterIsZeroAndEveryShareADash) {
    Open();
    ExpectTexts({{"soloGameWin", "Games Won: 0"},
                 {"soloGameLose", " Games Lost: 0"},
                 {"soloGameDraw", "Games Drawn: 0"},
                 {"soloRoundWin", "Rounds Won: 0"},
                 {"soloRoundLose", "Rounds Lost: 0"},
                 {"soloRoundDraw", "Rounds Drawn: 0"},
                 {"rockPer", "Rock Chosen: \u2013"},
                 {"paperPer", "Paper Chosen: \u2013"},
                 {"scissorPer", "Scissors Chosen: \u2013"},
                 {"playerOneWin", "P1 Games Won: 0"},
                 {"playerTwoWin", "P2 Game Won: 0"},
                 {"duoDraw", "Games Drawn: 0"},
                 {"playerOneRoundWin", "P1 Rounds Won: 0"},
                 {"playerTwoRoundWin", "P2 Rounds Won: 0"},
                 {"duoRoundDraw", "Rounds Drawn: 0"}});
}

// Distinct values per counter, so that a text showing the wrong field is caught.
TEST_F(StatsScreen, EachTextShowsItsOwnCounter) {
    rps::PlayerData solo;
    solo.soloGameWins = 3;
    solo.soloGameLosses = 125;
    solo.soloGameDraws = 1;
    solo.soloRoundWins = 7;
    solo.soloRoundLosses = 250;
    solo.soloRoundDraws = 2;
    rps::PlayerData duo;
    duo.playerOneGameWins = 4;
    // A negative counter is shown as stored, not clamped to 0.
    duo.playerTwoGameWins = -1;
    duo.duoGameDraws = 5;
    duo.playerOneRoundWins = 11;
    // Large enough that a short general number format would give 1e+07; the screen must write out
    // all the digits.
    duo.playerTwoRoundWins = 10000000;
    duo.duoRoundDraws = 6;
    WriteFile(rps::Stats::kSoloFile, solo);
    WriteFile(rps::Stats::kDuoFile, duo);
    Open();
    ExpectTexts({{"soloGameWin", "Games Won: 3"},
                 {"soloGameLose", " Games Lost: 125"},
                 {"soloGameDraw", "Games Drawn: 1"},
                 {"soloRoundWin", "Rounds Won: 7"},
                 {"soloRoundLose", "Rounds Lost: 250"},
                 {"soloRoundDraw", "Rounds Drawn: 2"},
                 {"playerOneWin", "P1 Games Won: 4"},
                 {"playerTwoWin", "P2 Game Won: -1"},
                 {"duoDraw", "Games Drawn: 5"},
                 {"playerOneRoundWin", "P1 Rounds Won: 11"},
                 {"playerTwoRoundWin", "P2 Rounds Won: 10000000"},
                 {"duoRoundDraw", "Rounds Drawn: 6"}});
}

// The expected texts leave out the percent sign, which the test appends.
struct ShareCase {
    float rock, paper, scissors;
    std::string rockText, paperText, scissorsText;
};

// Names the case in test lists, which would otherwise show the struct's raw bytes.
void PrintTo(const ShareCase& c, std::ostream* os) {
    *os << "rock=" << c.rock << ",paper=" << c.paper << ",scissors=" << c.scissors;
}

// Adds a parameter to the same fixture, so each share case gets its own world and folder.
class StatsScreenShares : public StatsScreen, public ::testing::WithParamInterface<ShareCase> {};

// The shares come from the counts; the file's own percentages (99 here) are never shown.
TEST_P(StatsScreenShares, AreRecomputedFromTheCounts) {
    const ShareCase& c = GetParam();
    rps::PlayerData solo;
    solo.rockCount = c.rock;
    solo.paperCount = c.paper;
    solo.scissorsCount = c.scissors;
    solo.totalCount = c.rock + c.paper + c.scissors;
    solo.rockPercent = solo.paperPercent = solo.scissorsPercent = 99;
    WriteFile(rps::Stats::kSoloFile, solo);
    Open();
    ExpectTexts({{"rockPer", "Rock Chosen: " + c.rockText + "%"},
                 {"paperPer", "Paper Chosen: " + c.paperText + "%"},
                 {"scissorPer", "Scissors Chosen: " + c.scissorsText + "%"}});
}

// Shares have at most one decimal, and a whole number drops it: 6 of 8 is "75", not "75.0". 2 of 3
// is 66.67 and becomes 66.7, so values that are not exact halves go to the nearest tenth. Because
// halves go down, 3 and 13 of 16 show 18.7 and 81.2, which add up to 99.9; the shown shares need
// not make 100.
INSTANTIATE_TEST_SUITE_P(Table, StatsScreenShares,
                         ::testing::Values(ShareCase{2, 1, 0, "66.7", "33.3", "0"},
                                           // 18.75 rounds towards zero; 81.25 likewise.
                                           ShareCase{3, 13, 0, "18.7", "81.2", "0"},
                                           ShareCase{1, 1, 6, "12.5", "12.5", "75"},
                                           ShareCase{1, 1, 0, "50", "50", "0"},
                                           ShareCase{4, 0, 0, "100", "0", "0"}));

TEST_F(StatsScreen, BackPlaysUI4AndReturnsToTheMenu) {
    Open();
    h.Press("Back");
    // Compares the whole list of cues, so a second sound on the way back would fail too.
    EXPECT_EQ(h.audio().Cues(), std::vector<std::string>{"UI4"});
    EXPECT_EQ(h.engine().activeScene(), "Menu");
}

// A reset shows only through a load; the button loads the screen again, so the zeros show at
// once, and the other half is left as it was.
TEST_F(StatsScreen, ResetSoloReloadsTheScreenWithZeros) {
    rps::PlayerData solo;
    solo.soloGameWins = 3;
    // Two hands, both Rock, give a share of 100 % before the reset, so the dash expected
    // afterwards proves that the hand counts were cleared along with the games.
    solo.rockCount = solo.totalCount = 2;
    rps::PlayerData duo;
    duo.playerOneGameWins = 4;
    WriteFile(rps::Stats::kSoloFile, solo);
    WriteFile(rps::Stats::kDuoFile, duo);
    Open();
    // The first press only asks for a second one.
    h.Press("ResetSolo", 0.02f);
    h.engine().Frame(0.02f);
    ExpectTexts({{"soloGameWin", "Games Won: 3"}, {"ResetSoloText", "PRESS AGAIN TO CLEAR"}});
    h.Press("ResetSolo", 0.02f);
    h.engine().Frame(0.02f);
    // The scene's name is the same before and after the reload, so this only shows that the button
    // did not lead elsewhere. The zeros below are the evidence of the reload.
    EXPECT_EQ(h.engine().activeScene(), "Stats");
    ExpectTexts({{"soloGameWin", "Games Won: 0"},
                 {"rockPer", "Rock Chosen: \u2013"},
                 {"playerOneWin", "P1 Games Won: 4"}});
}

// Under the clever computer's record, what it learnt from the rounds kept; RESET ONE PLAYER
// says first that the computer forgets too, and then it does: its record, its rounds and all it
// learnt, in memory and in its file.
TEST_F(StatsScreen, TheCleverComputerTellsWhatItLearntAndResetOnePlayerMakesItForget) {
    rps::SoloHistory history;
    // The record is stored apart from the rounds. The screen must show these 2, 3 and 1, not a
    // tally of the rounds added below.
    history.cleverWon = 2, history.cleverLost = 3, history.cleverDrawn = 1;
    for (int i = 0; i < 60; ++i) {
        // The player's hand is 3, Rock, in every round, while the other hand runs through 1, 2 and
        // 3, twenty times each. That makes Rock the favourite at 100 %.
        history.Add({3, 1 + i % 3, rps::OutcomeOf(3, 1 + i % 3)}, false);
    }
    // Written before Open, so that the history is in place when the clever computer is set up with
    // the services.
    rpstest::WriteBytes(h.dir().File(rps::CleverComputer::kFile), rps::WriteSoloHistory(history));
    Open();
    ExpectTexts({{"cleverRecord", "CLEVER COMPUTER: 2 WON, 3 LOST, 1 DRAWN"},
                 {"cleverFavourite", "Your favourite hand: Rock, 100 % of the time"},
                 {"cleverHabit", "No habit of yours stands out yet"},
                 {"cleverGuesses", "My guesses lately: 100 % right"}});

    // The first press clears nothing. It changes the button's text and borrows the favourite and
    // habit lines for the warning.
    h.Press("ResetSolo", 0.02f);
    h.engine().Frame(0.02f);
    ExpectTexts(
        {{"ResetSoloText", "PRESS AGAIN TO CLEAR"},
         {"cleverFavourite", "Press again to clear these statistics, and the clever computer"},
         {"cleverHabit", "forgets you too: its record and every round it learnt from."}});
    h.Press("ResetSolo", 0.02f);
    h.engine().Frame(0.02f);
    ExpectTexts({{"cleverRecord", "CLEVER COMPUTER: 0 WON, 0 LOST, 0 DRAWN"},
                 {"cleverFavourite", "Your favourite hand: none yet"},
                 {"cleverGuesses", "No guesses lately: I played fair"}});
    // The texts alone could be right while old knowledge lives on, so the service is checked too:
    // an empty history, no rounds played in the learner, and its candidates back to all hands.
    const auto& clever = *h.engine().Service<rps::CleverComputer>();
    EXPECT_EQ(clever.history(), rps::SoloHistory{});
    EXPECT_EQ(clever.learner().played(), 0u);
    EXPECT_EQ(clever.learner().Candidates(), rps::Ensemble::kAllHands);
    // Reads the file back from disk. A reset done only in memory would leave the sixty rounds
    // there, and they would return at the next start.
    EXPECT_EQ(rps::ReadSoloHistory(rpstest::ReadBytes(h.dir().File(rps::CleverComputer::kFile)),
                                   "history"),
              rps::SoloHistory{});
    EXPECT_THAT(h.Errors(), ::testing::IsEmpty());
}

TEST_F(StatsScreen, ResetDuoReloadsTheScreenWithZeros) {
    rps::PlayerData solo;
    solo.soloGameWins = 3;
    rps::PlayerData duo;
    duo.playerOneGameWins = 4;
    WriteFile(rps::Stats::kSoloFile, solo);
    WriteFile(rps::Stats::kDuoFile, duo);
    Open();
    // The first press arms the button and the second clears, here with no extra frame between
    // them. The solo file's 3 wins must survive.
    h.Press("ResetDuo", 0.02f);
    h.Press("ResetDuo", 0.02f);
    h.engine().Frame(0.02f);
    ExpectTexts({{"soloGameWin", "Games Won: 3"}, {"playerOneWin", "P1 Games Won: 0"}});
}

// A half whose file cannot be read says so in its own column, and the other half shows its
// numbers. Opening the screen reads both files twice more (the menu's button, then the screen),
// yet the player hears of each problem once.
TEST(StatsScreenFiles, AnUnreadableHalfSaysSoAndTheOtherShowsItsNumbers) {
    // The broken and intact members are file names with their leading separator; the record goes
    // into the intact one. Only the texts listed as expected are checked.
    struct Case {
        const char* name;
        const char* broken;
        const char* intact;
        rps::PlayerData record;
        TextTable expected;
    };
    // The unreadable half uses its first two texts for the message and blanks others, rather than
    // showing zeros that could pass for real counts. The intact half shows its record, with a dash
    // for shares when it holds no hands.
    const Case cases[] = {
        {"duo file damaged",
         rps::Stats::kDuoFile,
         rps::Stats::kSoloFile,
         {.soloGameWins = 3},
         {{"soloGameWin", "Games Won: 3"},
          {"rockPer", "Rock Chosen: \u2013"},
          {"playerOneWin", "File could not be read"},
          {"playerTwoWin", "It is kept aside"},
          {"duoDraw", ""},
          {"duoRoundDraw", ""}}},
        {"solo file damaged",
         rps::Stats::kSoloFile,
         rps::Stats::kDuoFile,
         {.playerOneGameWins = 4},
         {{"soloGameWin", "File could not be read"},
          {"soloGameLose", "It is kept aside"},
          {"scissorPer", ""},
          {"playerOneWin", "P1 Games Won: 4"},
          {"duoRoundDraw", "Rounds Drawn: 0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case gives it an empty folder and log, so the count of log lines
        // below belongs to this case alone.
        rpstest::World screen(platform::SceneTable{"Boot",
                                                   {{"Boot", content::AddServices},
                                                    {"Stats", content::BuildStats},
                                                    {"Menu", rpstest::Empty}}});
        const std::string broken = screen.dir().path().string() + c.broken;
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the services' first frame reads them.
        std::ofstream(broken, std::ios::binary) << "not a statistics file";
        const auto bytes = rps::WritePlayerData(c.record);
        std::ofstream(screen.dir().path().string() + c.intact, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));

        screen.engine().Frame(0.02f);
        // Hands of this session only: with the solo file unread they are not the player's shares.
        rps::Stats& kept = *screen.engine().Service<rps::Stats>();
        // With the solo file intact, loading it puts its own zero counts back over these, hence
        // the dash expected for Rock. With it unreadable, 2 of 2 would come out as 100 % if the
        // screen used them, so the blank share and the hidden bars show that it does not.
        kept.rockCount = kept.totalCount = 2;
        // Goes to the screen the way the menu's button does, instead of loading the scene
        // directly, so the file reads on that path are covered as well.
        screen.engine().Service<rps::GameManager>()->ToStats();
        screen.Frames(2, 0.02f);
        ASSERT_EQ(screen.engine().activeScene(), "Stats");
        for (const auto& [name, text] : c.expected) {
            EXPECT_EQ(screen.TextOf(name), text) << name;
        }
        // Making one side a string compares the characters; two plain pointers would be compared
        // by address.
        if (std::string(c.broken) == rps::Stats::kSoloFile) {
            EXPECT_FALSE(screen.engine().Find("ChoiceBarsGroup")->activeSelf()) << "no bars";
        }
        // The damaged file is met when the services start, on the way to the screen and by the
        // screen itself, yet exactly one line may be logged, and it must name the full path.
        ASSERT_EQ(screen.LogLines().size(), 1u);
        EXPECT_THAT(screen.LogLines()[0], testing::HasSubstr(broken));
    }
}

} // namespace

namespace {

// Each solo hand's bar is as long as its share of the hands chosen; nothing chosen, no bars.
TEST_F(StatsScreen, EachHandsBarIsAsLongAsItsShare) {
    // Widths are fractions of the track. For 2, 1 and 0 they are 2/3, 1/3 and 0. In the last row
    // -3 counts as 0, so the other two share 1 + 1 = 2 and get a half each; dividing by the stored
    // total, -3 + 1 + 1 = -1, would give negative widths.
    const struct {
        float rock, paper, scissors;
        bool shown;
        float rockWidth, paperWidth, scissorsWidth; // shares of the full length
    } cases[] = {
        {0, 0, 0, false, 0, 0, 0},
        {2, 1, 0, true, 2.0f / 3, 1.0f / 3, 0},
        {0, 0, 5, true, 0, 0, 1},
        {-3, 1, 1, true, 0, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rock << " " << c.paper << " " << c.scissors);
        rps::PlayerData solo;
        solo.rockCount = c.rock;
        solo.paperCount = c.paper;
        solo.scissorsCount = c.scissors;
        solo.totalCount = c.rock + c.paper + c.scissors;
        WriteFile("/SinglePlayerStats.dat", solo);
        // The same world serves every row. Each pass overwrites the file and loads the screen
        // again, so the bars must follow the new counts and keep nothing from the row before.
        Open();
        EXPECT_EQ(h.Object("ChoiceBarsGroup").activeSelf(), c.shown);
        // The full length is read from the track on the screen, so the test holds if the layout
        // changes its width.
        const float full = h.Object("rockBarTrack").rect->w;
        const std::pair<const char*, float> bars[] = {
            {"rockBar", c.rockWidth}, {"paperBar", c.paperWidth}, {"scissorsBar", c.scissorsWidth}};
        for (const auto& [name, share] : bars) {
            // When the whole group is hidden, the state of the single bars inside it does not
            // matter and is not checked.
            if (!c.shown) {
                continue;
            }
            const platform::Object& bar = h.Object(name);
            // A hand with no share has its own bar switched off inside a visible group, and its
            // width must still be 0.
            EXPECT_EQ(bar.activeSelf(), share > 0) << name;
            EXPECT_NEAR(bar.rect->w, full * share, 0.01f) << name;
        }
    }
}

} // namespace
