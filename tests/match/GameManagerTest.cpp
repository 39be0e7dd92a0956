/*
 * Drives the match through its public slots, counters and turn flags, and checks what each command
 * leaves there, in the statistics, in the active scene and in the sounds played. The fixture
 * builds a world and runs one frame before the test body, then fails the test if the world reports
 * errors at its end. Tests set up a state, call a command and compare snapshots of slots, round
 * counters or choice counts. One match service lives through a whole test, so a loop over cases
 * has to reset what the previous case left behind, by hand or with BackToMenu.
 */
#include "match/GameManager.hpp"

#include "../support/World.hpp"
#include "audio/Sound.hpp"
#include "stats/Stats.hpp"

#include <array>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using rps::GameManager;
using rps::Stats;
using rpstest::World;
using rpstest::WorldOptions;
using ::testing::IsEmpty;

// Each hand beats the next number up, and 3 wraps round to beat 1: Scissor 1 beats Paper 2, Paper
// 2 beats Rock 3, Rock 3 beats Scissor 1.
constexpr int S = 1; // Scissor
constexpr int P = 2; // Paper
constexpr int R = 3; // Rock
// An empty slot. 0 could not stand for it, since 0 is stored like a choice: playing 0 and then
// Rock leaves {0, R, E}.
constexpr int E = -1;

using Three = std::array<int, 3>;

// Writes all nine slots directly, so turns, counters, statistics and the scene stay as they were,
// unlike with the choose commands.
void PutSlots(GameManager& g, Three p1, Three p2, Three bot) {
    g.player1Choose = p1[0], g.player1Choose2 = p1[1], g.player1Choose3 = p1[2];
    g.player2Choose = p2[0], g.player2Choose2 = p2[1], g.player2Choose3 = p2[2];
    g.botChoose = bot[0], g.botChoose2 = bot[1], g.botChoose3 = bot[2];
}

// Gives the slots in round order, so one comparison covers both the slot just filled and those
// that had to stay untouched.
Three P1(const GameManager& g) {
    return {g.player1Choose, g.player1Choose2, g.player1Choose3};
}
Three P2(const GameManager& g) {
    return {g.player2Choose, g.player2Choose2, g.player2Choose3};
}
Three Bot(const GameManager& g) {
    return {g.botChoose, g.botChoose2, g.botChoose3};
}

// The tables fill this by position: player one, player two, computer, total. A draw raises the
// total alone, so {0, 0, 0, 1} is one draw.
struct Counters {
    int player1Rounds, player2Rounds, botRounds, totalRounds;
    bool operator==(const Counters&) const = default;
};

Counters CountersOf(const GameManager& g) {
    return {g.player1Rounds, g.player2Rounds, g.botRounds, g.totalRounds};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Counters; without it a failed comparison would print raw bytes.
void PrintTo(const Counters& c, std::ostream* os) {
    *os << "{p1 " << c.player1Rounds << ", p2 " << c.player2Rounds << ", bot " << c.botRounds
        << ", total " << c.totalRounds << "}";
}

// The order is rock, paper, scissors, the reverse of the hand values 1 to 3: the choices {S, R, R}
// count as {2, 0, 1, 3}. Exact comparison of the floats holds because the counts are small whole
// numbers.
struct Choices {
    float rock, paper, scissors, total;
    bool operator==(const Choices&) const = default;
};

Choices ChoicesOf(const Stats& s) {
    return {s.rockCount, s.paperCount, s.scissorsCount, s.totalCount};
}

void PrintTo(const Choices& c, std::ostream* os) {
    *os << "{rock " << c.rock << ", paper " << c.paper << ", scissors " << c.scissors << ", total "
        << c.total << "}";
}

// The services of the game on an engine whose other scenes are empty; the first frame has run,
// so every service is registered.
class GameManagerTest : public ::testing::Test {
protected:
    // The world is built here, before SetUp runs, so a derived fixture has to hand its options
    // over through this constructor.
    explicit GameManagerTest(WorldOptions options = {}) : world(std::move(options)) {}

    // These are ASSERTs because match() and stats() dereference the service unchecked; a fatal
    // failure here keeps the test body from running.
    void SetUp() override {
        world.Frames(1);
        ASSERT_TRUE(world.engine().Service<GameManager>());
        ASSERT_TRUE(world.engine().Service<Stats>());
        ASSERT_TRUE(world.engine().Service<rps::Sound>());
    }
    void TearDown() override { EXPECT_THAT(world.Errors(), IsEmpty()); }

    GameManager& match() { return *world.engine().Service<GameManager>(); }
    Stats& stats() { return *world.engine().Service<Stats>(); }

    World world;
};

// Round one of every pairing, in each mode; the mode's opponent slot alone is filled.
struct JudgeCase {
    // The round-one hands of player one, player two and the computer, in that order; E leaves a
    // side out.
    int a, p, c;
    Counters after;
};

// A round goes through one draw test and one chain of win tests, and both can count. {P, P, R}
// draws with player two and beats the computer's Rock, so the total rises by 2. {P, P, P} matches
// twice but is one draw. In {P, R, S} the win over player two ends the chain, so the loss to
// Scissor is not counted.
constexpr JudgeCase kJudgeCases[] = {
    // Solo: player one against the computer.
    {S, E, S, {0, 0, 0, 1}},
    {S, E, P, {1, 0, 0, 1}},
    {S, E, R, {0, 0, 1, 1}},
    {P, E, S, {0, 0, 1, 1}},
    {P, E, P, {0, 0, 0, 1}},
    {P, E, R, {1, 0, 0, 1}},
    {R, E, S, {1, 0, 0, 1}},
    {R, E, P, {0, 0, 1, 1}},
    {R, E, R, {0, 0, 0, 1}},
    // Duo: player one against player two.
    {S, S, E, {0, 0, 0, 1}},
    {S, P, E, {1, 0, 0, 1}},
    {S, R, E, {0, 1, 0, 1}},
    {P, S, E, {0, 1, 0, 1}},
    {P, P, E, {0, 0, 0, 1}},
    {P, R, E, {1, 0, 0, 1}},
    {R, S, E, {1, 0, 0, 1}},
    {R, P, E, {0, 1, 0, 1}},
    {R, R, E, {0, 0, 0, 1}},
    // Both opponents filled: the draw test and the win tests each count.
    {P, P, R, {1, 0, 0, 2}},
    {P, R, P, {1, 0, 0, 2}},
    {P, P, P, {0, 0, 0, 1}},
    // Player two's tests come before the computer's.
    {P, R, S, {1, 0, 0, 1}},
    {P, S, R, {0, 1, 0, 1}},
    // No opponent yet, or values outside 1 to 3: an equal value still draws.
    {R, E, E, {0, 0, 0, 0}},
    {7, E, 7, {0, 0, 0, 1}},
    {7, E, S, {0, 0, 0, 0}},
    {S, E, 0, {0, 0, 0, 0}},
    {4, 4, E, {0, 0, 0, 1}},
};

TEST_F(GameManagerTest, RoundOracleJudgesEveryPairing) {
    for (const auto& k : kJudgeCases) {
        SCOPED_TRACE(testing::Message() << "a " << k.a << " p " << k.p << " c " << k.c);
        PutSlots(match(), {k.a, E, E}, {k.p, E, E}, {k.c, E, E});
        match().player1Rounds = match().player2Rounds = match().botRounds = 0;
        match().totalRounds = 0;
        match().hasWon = false;
        match().RoundOracle();
        EXPECT_EQ(CountersOf(match()), k.after);
        // One round never decides here: no side gets past one win, and the total of 2 in the cases
        // with both opponents filled is not enough either.
        EXPECT_FALSE(match().hasWon);
    }
}

// Player one's hands per round are Rock, Paper, Scissor against the computer's Scissor each
// time, so the counters tell which round was judged: a win, a loss, a draw.
TEST_F(GameManagerTest, RoundOraclePicksTheRoundFromPlayerOnesSlots) {
    // A filled third slot picks round three even when the first is empty, but the second slot
    // counts only together with the first. With {R, P, E} Paper loses to Scissor, giving {0, 0, 1,
    // 1}; judging round one again would have given {1, 0, 0, 1}.
    const struct {
        const char* name;
        Three p1;
        Counters after;
    } cases[] = {
        {"round one", {R, E, E}, {1, 0, 0, 1}},
        {"round two", {R, P, E}, {0, 0, 1, 1}},
        {"round three", {R, P, S}, {0, 0, 0, 1}},
        {"first slot empty, third filled", {E, P, S}, {0, 0, 0, 1}},
        {"only the second slot", {E, P, E}, {0, 0, 0, 0}},
        {"no slot", {E, E, E}, {0, 0, 0, 0}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The computer's three slots are all filled, so nothing but player one's slots can decide
        // which round is judged.
        PutSlots(match(), k.p1, {E, E, E}, {S, S, S});
        match().player1Rounds = match().player2Rounds = match().botRounds = 0;
        match().totalRounds = 0;
        match().RoundOracle();
        EXPECT_EQ(CountersOf(match()), k.after);
    }
}

// The counters add up over the rounds of a case, so RoundOracle has to be called exactly once for
// each round, after that round's slots are filled.
TEST_F(GameManagerTest, RoundOracleDecidesTheMatch) {
    struct Round {
        int a, c;
        bool decided;
    };
    // Two wins end the match early; otherwise the third round ends it whatever the score. A win
    // and two draws leave player one on a single win, and the match is still decided.
    const struct {
        const char* name;
        std::vector<Round> rounds;
    } cases[] = {
        {"two wins end it after round two", {{R, S, false}, {P, R, true}}},
        {"two losses end it after round two", {{R, P, false}, {S, R, true}}},
        {"a win and a loss go to a third round", {{R, S, false}, {R, P, false}, {S, S, true}}},
        {"three draws", {{R, R, false}, {P, P, false}, {S, S, true}}},
        {"a win and two draws", {{R, S, false}, {P, P, false}, {S, S, true}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Clears the counters and hasWon. Without this, the two wins of the first case would
        // decide the second case after its first round.
        match().BackToMenu();
        Three p1{E, E, E};
        Three bot{E, E, E};
        for (std::size_t i = 0; i < k.rounds.size(); ++i) {
            // Earlier hands stay in place, because the round judged follows from how many slots
            // are filled: the second pass of the first case holds {R, P, E}.
            p1[i] = k.rounds[i].a;
            bot[i] = k.rounds[i].c;
            PutSlots(match(), p1, {E, E, E}, bot);
            match().RoundOracle();
            EXPECT_EQ(match().hasWon, k.rounds[i].decided) << "after round " << i + 1;
        }
    }
}

// The test for the end of the match runs even with every slot empty, so two preset wins decide it
// while the total stays 0. Setting the wins back to 0 does not clear hasWon; that is left to
// commands such as NewMatch.
TEST_F(GameManagerTest, RoundOracleDecidesEvenWhenNoRoundIsJudgedAndNeverUndecides) {
    match().player1Rounds = 2;
    match().RoundOracle();
    EXPECT_TRUE(match().hasWon);
    EXPECT_EQ(CountersOf(match()), (Counters{2, 0, 0, 0}));

    match().player1Rounds = 0;
    match().RoundOracle();
    EXPECT_TRUE(match().hasWon);
}

// Each solo choice counts the hand chosen for its round, whatever earlier rounds hold.
TEST_F(GameManagerTest, SoloChoicesCountTheHandChosen) {
    // Choices are played in turn, and each fills the next free slot. In {R, R, P, S} the Scissor
    // overwrites the Paper in slot three, but the Paper stays counted: 2 rock, 1 paper, 1
    // scissors, total 4. A 9 takes up a slot without being counted.
    const struct {
        const char* name;
        bool duo;
        std::vector<int> choices;
        Three slots;
        Choices counted;
    } cases[] = {
        {"Scissor, Rock, Rock", false, {S, R, R}, {S, R, R}, {2, 0, 1, 3}},
        {"Paper, Rock, Rock", false, {P, R, R}, {P, R, R}, {2, 1, 0, 3}},
        {"Rock then Paper", false, {R, P}, {R, P, E}, {1, 1, 0, 2}},
        {"a fourth choice replaces the third", false, {R, R, P, S}, {R, R, S}, {2, 1, 1, 4}},
        {"out of range alone counts nothing", false, {9}, {9, E, E}, {0, 0, 0, 0}},
        {"out of range then Rock", false, {0, R}, {0, R, E}, {1, 0, 0, 1}},
        {"duo counts nothing", true, {S, R, P}, {S, R, P}, {0, 0, 0, 0}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        match().BackToMenu();
        match().isTwoPlayer = k.duo;
        // Zeroed after BackToMenu, not before: the previous solo case ends on a choice the
        // computer has not played, and BackToMenu takes that choice back out of these counts.
        stats().rockCount = stats().paperCount = stats().scissorsCount = stats().totalCount = 0;
        for (int choice : k.choices) {
            match().Player1Choose(choice);
            // The turn passes on in solo mode too, where player2Turn marks the computer's turn.
            // Player1Choose does not look at player1Turn, which is why the loop can go on choosing
            // without reopening it.
            EXPECT_FALSE(match().player1Turn);
            EXPECT_TRUE(match().player2Turn);
        }
        EXPECT_EQ(P1(match()), k.slots);
        EXPECT_EQ(ChoicesOf(stats()), k.counted);
    }
}

// Only a solo choice whose round the computer has not played yet is taken back, once.
TEST_F(GameManagerTest, LeavingTakesBackOnlyTheUnplayedChoice) {
    const struct {
        const char* name;
        bool duo;
        bool computerChose;
        Choices after;
    } cases[] = {
        {"computer's turn", false, false, {5, 5, 5, 15}},
        {"the computer has chosen", false, true, {5, 5, 6, 16}},
        {"duo", true, false, {5, 5, 5, 15}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        match().BackToMenu();
        // Starting from 5 each, a solo Scissor makes {5, 5, 6, 16}, and taking it back has to
        // restore {5, 5, 5, 15} exactly. As above, the counts are set only after BackToMenu has
        // dealt with the previous case.
        stats().rockCount = stats().paperCount = stats().scissorsCount = 5;
        stats().totalCount = 15;
        // Has to be set before the choice, since the mode decides whether Player1Choose counts it
        // at all.
        match().isTwoPlayer = k.duo;
        match().Player1Choose(S);
        if (k.computerChose) {
            match().BotChoose();
        }
        match().BackToMenu();
        EXPECT_EQ(ChoicesOf(stats()), k.after);
        // Called directly once the match has been left: a second subtraction in the first case
        // would give {5, 5, 4, 14}.
        match().UncountUnplayedChoice();
        EXPECT_EQ(ChoicesOf(stats()), k.after) << "taken back twice";
        EXPECT_EQ(P1(match()), (Three{E, E, E}));
        EXPECT_EQ(Bot(match()), (Three{E, E, E}));
        EXPECT_TRUE(match().player1Turn);
        EXPECT_FALSE(match().player2Turn);
        EXPECT_EQ(match().isTwoPlayer, k.duo);
    }
}

// The same command opens the next round of an undecided match and starts afresh after a decided
// one. Slots and counters are identical in both passes, so hasWon alone makes the difference.
TEST_F(GameManagerTest, NewMatchGoesOnOrClearsADecidedMatch) {
    for (const bool decided : {false, true}) {
        SCOPED_TRACE(decided ? "decided" : "not decided");
        match().isTwoPlayer = true;
        PutSlots(match(), {R, P, E}, {S, P, E}, {E, E, E});
        match().player1Rounds = 1;
        match().totalRounds = 2;
        match().hasWon = decided;
        // Both flags start false, so the check below shows that NewMatch itself opens player one's
        // turn.
        match().player1Turn = match().player2Turn = false;
        // Plays add up over the life of the world, so only the difference from this number tells
        // what one command played.
        const int ui2 = world.Played("UI2");

        match().NewMatch();
        EXPECT_EQ(world.Played("UI2"), ui2 + 1);
        EXPECT_TRUE(match().player1Turn);
        EXPECT_FALSE(match().player2Turn);
        EXPECT_TRUE(match().isTwoPlayer);
        EXPECT_FALSE(match().hasWon);
        if (decided) {
            EXPECT_EQ(P1(match()), (Three{E, E, E}));
            EXPECT_EQ(P2(match()), (Three{E, E, E}));
            EXPECT_EQ(CountersOf(match()), (Counters{0, 0, 0, 0}));
        } else {
            EXPECT_EQ(P1(match()), (Three{R, P, E}));
            EXPECT_EQ(P2(match()), (Three{S, P, E}));
            EXPECT_EQ(CountersOf(match()), (Counters{1, 0, 0, 2}));
        }
    }
}

TEST_F(GameManagerTest, PlayerTwoChoosesOnlyOnTheirTurnInDuoMode) {
    const struct {
        const char* name;
        bool duo, player2Turn;
        Three slots;
    } cases[] = {
        {"duo, player two's turn", true, true, {R, E, E}},
        {"solo", false, true, {E, E, E}},
        {"duo, turn not open", true, false, {E, E, E}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        match().BackToMenu();
        match().isTwoPlayer = k.duo;
        match().player1Turn = false;
        match().player2Turn = k.player2Turn;
        match().Player2Choose(R);
        EXPECT_EQ(P2(match()), k.slots);
        // Traced through the cases: in duo with the turn open the flag drops to false, in solo it
        // stays true, and where it was already closed it stays false.
        EXPECT_EQ(match().player2Turn, k.player2Turn && !k.duo) << "cleared only when stored";
    }

    match().BackToMenu();
    match().isTwoPlayer = true;
    for (int choice : {S, P, R, 9}) {
        // Reopened on each pass, because a stored choice closes the turn and the next one would be
        // ignored. The 9 is stored as it is: no range is checked here.
        match().player2Turn = true;
        match().Player2Choose(choice);
    }
    EXPECT_EQ(P2(match()), (Three{S, P, 9})) << "a fourth choice replaces the third";
}

// Each command's scene load waits for the end of the frame; the rest of the command runs first.
TEST_F(GameManagerTest, CommandsLoadTheirSceneAfterTheFrame) {
    // The lambdas capture nothing, so they convert to plain function pointers; ui2 is how many
    // more times the sound must have played after the command.
    const struct {
        const char* name;
        void (*command)(GameManager&);
        const char* scene;
        int ui2;
    } cases[] = {
        {"NumberOfPlayers", [](GameManager& g) { g.NumberOfPlayers(true); }, "PlayerOneTurn", 1},
        {"Player1Choose", [](GameManager& g) { g.Player1Choose(R); }, "PlayerTwoTurn", 0},
        {"BotChoose", [](GameManager& g) { g.BotChoose(); }, "ResultScene", 0},
        {"NewMatch", [](GameManager& g) { g.NewMatch(); }, "PlayerOneTurn", 1},
        {"BackToMenu", [](GameManager& g) { g.BackToMenu(); }, "Menu", 0},
        {"ToStats", [](GameManager& g) { g.ToStats(); }, "Stats", 1},
        {"ToCredtis", [](GameManager& g) { g.ToCredtis(); }, "Credits", 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Every case starts from Boot, so a scene left by an earlier case cannot pass for the one
        // this command loads; PlayerOneTurn is expected twice.
        world.engine().LoadScene("Boot");
        world.Frames(1);
        const int ui2 = world.Played("UI2");
        k.command(match());
        EXPECT_EQ(world.engine().activeScene(), "Boot");
        EXPECT_EQ(world.Played("UI2"), ui2 + k.ui2);
        world.Frames(1);
        EXPECT_EQ(world.engine().activeScene(), k.scene);
    }
    // This covers the other commands only because NumberOfPlayers comes first in the table and the
    // mode is not reset between cases.
    EXPECT_TRUE(match().isTwoPlayer) << "set by NumberOfPlayers, kept by every other command";
}

TEST_F(GameManagerTest, NumberOfPlayersSetsTheModeOnly) {
    PutSlots(match(), {R, E, E}, {E, E, E}, {S, E, E});
    match().NumberOfPlayers(true);
    EXPECT_TRUE(match().isTwoPlayer);
    EXPECT_EQ(P1(match()), (Three{R, E, E}));
    match().NumberOfPlayers(false);
    EXPECT_FALSE(match().isTwoPlayer);
}

TEST_F(GameManagerTest, ToStatsReadsBothFilesBeforeTheScreenShowsThem) {
    // The nines have to be overwritten by the 4 and the 6 from the files, one field for each file.
    // No frame runs after ToStats, so the reading must happen within the command and not in the
    // scene it loads.
    stats().soloRoundWins = 9;
    stats().duoRoundDraws = 9;
    rpstest::WriteBytes(world.SoloPath(), rps::WritePlayerData({.soloRoundWins = 4}));
    rpstest::WriteBytes(world.DuoPath(), rps::WritePlayerData({.duoRoundDraws = 6}));
    match().ToStats();
    EXPECT_EQ(stats().soloRoundWins, 4);
    EXPECT_EQ(stats().duoRoundDraws, 6);
}

TEST_F(GameManagerTest, BotChooseDrawsOnlyScissorPaperOrRock) {
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        // Emptied before each draw so that the new hand lands in slot one; otherwise later draws
        // would go to the other slots and this one would keep its first value.
        match().botChoose = E;
        match().BotChoose();
        ASSERT_GE(match().botChoose, S);
        ASSERT_LE(match().botChoose, R);
        seen.insert(match().botChoose);
    }
    // If the draw is even, the chance that 300 draws miss one of the three hands is about 3 ×
    // (2/3)^300, which is practically nil.
    EXPECT_EQ(seen, (std::set<int>{S, P, R}));
}

// Replaces the random hands with a fixed list, so the exact slots can be compared after every
// call.
class ScriptedBotTest : public GameManagerTest {
protected:
    ScriptedBotTest() : GameManagerTest(Hands({S, P, R, P})) {}
    // Static because it runs while the arguments for the base constructor are being made, before
    // the fixture or its world exists.
    static WorldOptions Hands(std::vector<int> hands) {
        WorldOptions options;
        options.computerHands = std::move(hands);
        return options;
    }
};

TEST_F(ScriptedBotTest, BotChooseFillsTheNextSlotAndAFourthReplacesTheThird) {
    // The fourth hand, Paper, overwrites the Rock in slot three, turning {S, P, R} into {S, P, P}.
    const Three after[] = {{S, E, E}, {S, P, E}, {S, P, R}, {S, P, P}};
    for (const auto& slots : after) {
        match().player2Turn = true;
        match().BotChoose();
        EXPECT_EQ(Bot(match()), slots);
        EXPECT_FALSE(match().player2Turn);
        EXPECT_EQ(P2(match()), (Three{E, E, E}));
    }
    // The computer's hands never enter the choice counts; those hold only what player one picks in
    // solo mode.
    EXPECT_EQ(ChoicesOf(stats()), (Choices{0, 0, 0, 0}));
}

// Does without the fixture because the scene builder has to be in the options before the world is
// made. It therefore runs the first frame and checks for errors itself.
TEST(GameManagerRegistration, ASecondOneDestroysItsComponentOnlyAndTheMatchGoesOn) {
    WorldOptions options;
    options.scenes.builders["Again"] = [](platform::Engine& engine) {
        engine.CreateObject("AnotherGameManager").AddComponent<GameManager>();
    };
    World world(std::move(options));
    world.Frames(1);
    GameManager* first = world.engine().Service<GameManager>().get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object().scene(), "DontDestroyOnLoad");
    // A mark on the running match: if the second component took over or reset the first, this Rock
    // would be gone.
    first->player1Choose = R;

    world.engine().LoadScene("Again");
    world.Frames(2);
    EXPECT_EQ(world.engine().activeScene(), "Again");
    EXPECT_EQ(world.engine().Service<GameManager>().get(), first);
    EXPECT_EQ(first->player1Choose, R);
    const platform::Object& other = world.Object("AnotherGameManager");
    // Only the component goes; its object stays alive, empty, in the scene that created it.
    EXPECT_EQ(other.GetComponent<GameManager>(), nullptr);
    EXPECT_TRUE(other.components().empty());
    EXPECT_EQ(other.scene(), "Again") << "the duplicate's object is not kept across loads";
    EXPECT_THAT(world.Errors(), IsEmpty());
}

} // namespace
