// Every judge of the game against a copy of the code it replaced, over every state of the slots:
// each judge used to test its cases in its own order, and the statistics files, the solo history
// and the screens depend on what it decides when the slots hold something odd.

#include "../support/StatsCounters.hpp"
#include "../support/World.hpp"
#include "animation/FlightManager.hpp"
#include "computer/SoloHistory.hpp"
#include "content/Scenes.hpp"
#include "match/GameManager.hpp"
#include "rules/Rounds.hpp"
#include "screens/HandsLine.hpp"
#include "screens/RoundTracker.hpp"
#include "screens/TurnHandler.hpp"
#include "stats/Stats.hpp"

#include <array>
#include <cstdint>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>

namespace {

using rps::GameManager;
using rps::Stats;
using rpstest::World;
using rpstest::WorldOptions;

// Empty, the three hands, and a stored value that is no hand: every value outside -1 to 3
// meets only the equality tests, so 7 stands for all of them.
constexpr std::array<std::int32_t, 5> kSlotValues = {-1, 1, 2, 3, 7};
// For the judges of two hands, which are cheap: more odd values, 0 among them.
constexpr std::array<std::int32_t, 7> kHandValues = {-1, 0, 1, 2, 3, 4, 7};

// The nine slots: player one's three, player two's, the computer's.
using Nine = std::array<std::int32_t, 9>;

// Groups the slots by side in the order of Nine, so a failure shows the whole state at once.
std::string Describe(const Nine& s) {
    std::ostringstream out;
    out << "p1 {" << s[0] << ' ' << s[1] << ' ' << s[2] << "} p2 {" << s[3] << ' ' << s[4] << ' '
        << s[5] << "} bot {" << s[6] << ' ' << s[7] << ' ' << s[8] << '}';
    return out.str();
}

// Calls f with every assignment of kSlotValues to the nine slots.
template <class F> void ForEverySlotState(F f) {
    // Counts like an odometer in base 5: at[i] is the index of slot i's value and at[0] turns
    // fastest. The first state is all empty, and f runs 5^9 = 1,953,125 times.
    Nine s{};
    std::array<std::size_t, 9> at{};
    for (;;) {
        for (std::size_t i = 0; i < 9; ++i) {
            s[i] = kSlotValues[at[i]];
        }
        f(s);
        std::size_t i = 0;
        // A digit that reaches 5 goes back to 0 and carries into the next one; the loop stops at
        // the first digit that did not overflow.
        while (i < 9 && ++at[i] == kSlotValues.size()) {
            at[i++] = 0;
        }
        // The carry ran out of the ninth digit, so the state just handed to f was the last, all 7.
        if (i == 9) {
            return;
        }
    }
}

// Writes the slots only. The scores, hasWon and the mode keep their values, so a test sets those
// itself.
void Put(GameManager& g, const Nine& s) {
    g.player1Choose = s[0], g.player1Choose2 = s[1], g.player1Choose3 = s[2];
    g.player2Choose = s[3], g.player2Choose2 = s[4], g.player2Choose3 = s[5];
    g.botChoose = s[6], g.botChoose2 = s[7], g.botChoose3 = s[8];
}

// Rounds won by player one (r1), player two (r2) and the computer (rc). The total also counts
// draws, so it can exceed their sum.
struct Score {
    int r1 = 0, r2 = 0, rc = 0, total = 0;
};

// ---- The judges as they were written before ------------------------------------------------
namespace before {

// A separate copy of the rule, so that a change to rules::Beats shows up as a difference instead
// of moving both sides. A value outside 1 to 3 neither beats nor is beaten.
bool Beats(std::int32_t x, std::int32_t y) {
    return (x == 1 && y == 2) || (x == 2 && y == 3) || (x == 3 && y == 1);
}

// The round is taken from player one's slots alone. A gap is not refused: {-1, 2, -1} gives 2 and
// {-1, -1, 3} gives 3, but {1, -1, 3} gives 1 because the first test wins.
int RoundOf(std::int32_t first, std::int32_t second, std::int32_t third) {
    if (first != -1 && second == -1) {
        return 1;
    }
    if (second != -1 && third == -1) {
        return 2;
    }
    return third != -1 ? 3 : 0;
}

// Picks the same column from each side: round 2 reads s[1], s[4] and s[7]. A round outside 1 to 3
// gives three empty hands, so the index never leaves the array.
std::array<std::int32_t, 3> HandsIn(const Nine& s, int round) {
    if (round < 1 || round > 3) {
        return {-1, -1, -1};
    }
    const auto r = static_cast<std::size_t>(round - 1);
    return {s[r], s[3 + r], s[6 + r]};
}

// This does not always agree with RoundOf: for {-1, -1, 3} the second slot is empty, so the empty
// first hand comes back although RoundOf gives 3.
std::int32_t CurrentHand(std::int32_t first, std::int32_t second, std::int32_t third) {
    if (second == -1) {
        return first;
    }
    return third == -1 ? second : third;
}

// GameManager::RoundOracle.
void RoundOracle(const Nine& s, Score& k, bool& hasWon) {
    std::int32_t a = 0, p = 0, c = 0;
    bool judged = true;
    // The slot tests are spelled out here because they differ from RoundOf when only the second
    // slot is filled: RoundOf gives 2, while this judge finds nothing to judge.
    if (s[0] != -1) {
        if (s[1] == -1) {
            a = s[0], p = s[3], c = s[6];
        } else if (s[2] == -1) {
            a = s[1], p = s[4], c = s[7];
        } else {
            a = s[2], p = s[5], c = s[8];
        }
    } else if (s[2] != -1) {
        a = s[2], p = s[5], c = s[8];
    } else {
        judged = false;
    }
    if (judged) {
        // The draw is counted apart from the win below, so one call can add 2 to the total. With a
        // = 2, p = 2 and c = 3 the draw with player two counts once, then a beats c and counts
        // again.
        if (a == p || a == c) {
            ++k.total;
        }
        // At most one branch runs, and player two is looked at before the computer. With a = 1, p
        // = 3 and c = 2 player two takes the round, although a beats c.
        if (Beats(a, p)) { // NOLINT(bugprone-branch-clone): the order is the reference
            ++k.r1, ++k.total;
        } else if (Beats(p, a)) {
            ++k.r2, ++k.total;
        } else if (Beats(a, c)) {
            ++k.r1, ++k.total;
        } else if (Beats(c, a)) {
            ++k.rc, ++k.total;
        }
    }
    // The comparisons are exact: a win count of 3 or a total of 4 does not decide the match by
    // itself. The flag is only ever set here, so a match that came in decided stays so.
    if (k.r1 == 2 || k.r2 == 2 || k.rc == 2 || k.total == 3) {
        hasWon = true;
    }
}

// TurnHandler::UpdateStats, the round: the counter it steps, or "".
std::string StatsRound(const Nine& s, bool duo) {
    // RoundOf returns only a round whose player one slot is filled, so a is never -1 below and an
    // empty opponent cannot pass for a draw.
    const int round = RoundOf(s[0], s[1], s[2]);
    if (round == 0) {
        return "";
    }
    const auto [a, p, c] = HandsIn(s, round);
    // Only the draw depends on the mode. The wins below follow from which opponent's hand meets a,
    // so a filled computer slot moves a solo counter even when duo is true.
    if (p == a || c == a) {
        return duo ? "duoRoundDraws" : "soloRoundDraws";
    }
    if (Beats(a, p)) {
        return "playerOneRoundWins";
    }
    if (Beats(p, a)) {
        return "playerTwoRoundWins";
    }
    if (Beats(a, c)) {
        return "soloRoundWins";
    }
    if (Beats(c, a)) {
        return "soloRoundLosses";
    }
    return "";
}

// TurnHandler::UpdateStats, a decided match.
std::string StatsMatch(const Score& k, bool duo) {
    const int r1 = k.r1, r2 = k.r2, rc = k.rc;
    const bool three = k.total == 3;
    // The draw comes before the win counts: a solo score of 2/0/2 of 3 is a draw, although r1 is
    // 2. Each mode compares player one with its own opponent only.
    if (duo && r2 == r1 && three) {
        return "duoGameDraws";
    }
    if (!duo && rc == r1 && three) {
        return "soloGameDraws";
    }
    if (r1 == 2 || (duo && r2 < r1 && three) || (!duo && rc < r1 && three)) {
        return duo ? "playerOneGameWins" : "soloGameWins";
    }
    // Neither this test nor the next looks at the mode, and player two comes first. A solo score
    // of 0/1/1 of 3 therefore goes to player two.
    if (r2 == 2 || (r1 < r2 && three)) {
        return "playerTwoGameWins";
    }
    if (rc == 2 || (r1 < rc && three)) {
        return "soloGameLosses";
    }
    return "";
}

// TurnHandler::CheckWinner, the round: the round's text and the announcement ("" and "" for
// none).
std::pair<std::string, std::string> Announcement(const Nine& s) {
    const int round = RoundOf(s[0], s[1], s[2]);
    if (round == 0) {
        return {"", ""};
    }
    // Entry 0 only keeps the index equal to the round; round 0 has already returned.
    static constexpr const char* kRoundNames[] = {"", "ROUND ONE", "ROUND TWO", "ROUND THREE"};
    const auto [a, b, c] = HandsIn(s, round);
    // Round one has its own wording for a draw and for player one's win over player two; the other
    // results read the same in every round.
    const bool first = round == 1;
    std::string text;
    if (b == a || c == a) {
        text = first ? "ROUND ONE IS A DRAW!" : "THIS ROUND IS A DRAW!";
    } else if (Beats(a, b)) {
        text = first ? "PLAYER ONE WINS ROUND ONE!" : "PLAYER ONE WINS THIS ROUND!";
    } else if (Beats(b, a)) {
        text = "PLAYER TWO WINS THIS ROUND!";
    } else if (Beats(a, c)) {
        text = "PLAYER WINS THIS ROUND!";
    } else if (Beats(c, a)) {
        text = "COMPUTER WINS THIS ROUND!";
    } else {
        // Reached when a filled slot meets no comparable hand, for example 3 with both opponents
        // empty. The statistics count nothing in that state, but the screen still gets a text.
        text = "WE CANNOT KNOW WHO WON";
    }
    return {kRoundNames[round], text};
}

// TurnHandler::CheckWinner, a decided match's text ("" for none).
std::string MatchText(const Score& k, bool duo) {
    const int r1 = k.r1, r2 = k.r2, rc = k.rc;
    const bool three = k.total == 3;
    // The same order as in StatsMatch: the draw, player one, player two, the computer. The screen
    // and the counters must name the same result for a score.
    if ((duo && r1 == r2 && three) || (!duo && r1 == rc && three)) {
        return "THIS GAME IS A DRAW!";
    }
    if (r1 == 2 || (duo && r1 > r2 && three) || (!duo && r1 > rc && three)) {
        return duo ? "PLAYER ONE WINS THE GAME!" : "PLAYER WINS THE GAME!";
    }
    if (r2 == 2 || (r2 > r1 && three)) {
        return "PLAYER TWO WINS THE GAME!";
    }
    if (rc == 2 || (rc > r1 && three)) {
        return "COMPUTER WINS THE GAME!";
    }
    return "";
}

// RoundTracker::CheckWinner: the six icons, player one's three then the other side's ("" where
// none is set).
std::array<std::string, 6> Board(const Nine& s, const std::string& win, const std::string& lose,
                                 const std::string& draw) {
    std::array<std::string, 6> icons;
    // Unlike the other judges this one does not choose a round: each column is judged by itself,
    // so a gap in the slots leaves the later icons in place.
    for (std::size_t r = 0; r < 3; ++r) {
        const std::int32_t a = s[r], b = s[3 + r], c = s[6 + r];
        std::string& p = icons[r];
        std::string& q = icons[3 + r];
        // Without a hand of player one both icons of the column stay empty, whatever the opponents
        // hold. This also keeps an empty opponent from counting as a draw.
        if (a == -1) {
            continue;
        }
        if (b == a || c == a) {
            p = draw, q = draw;
        } else if (Beats(a, b)) { // NOLINT(bugprone-branch-clone)
            p = win, q = lose;
        } else if (Beats(b, a)) { // NOLINT(bugprone-branch-clone)
            p = lose, q = win;
        } else if (Beats(c, a)) {
            // Beats(c, a) and Beats(a, c) cannot both hold, so their order is free. What matters
            // is that both come after the two tests against player two.
            p = lose, q = win;
        } else if (Beats(a, c)) {
            p = win, q = lose;
        }
    }
    return icons;
}

// FlightManager::JudgeRound: "draw", "one" (player one won), "other", or "" for none.
std::string Fighters(const Nine& s) {
    const int round = RoundOf(s[0], s[1], s[2]);
    if (round == 0) {
        return "";
    }
    const auto [p, q, b] = HandsIn(s, round);
    if (p == q || p == b) {
        return "draw";
    }
    if (Beats(p, q)) {
        return "one";
    }
    // A win of either opponent counts as "other", and it is tested before player one's win over
    // the computer. With p = 1, q = 3 and b = 2 the answer is "other", although p beats b.
    if (Beats(q, p) || Beats(b, p)) {
        return "other";
    }
    if (Beats(p, b)) {
        return "one";
    }
    return "";
}

// TurnHandler::OnEnable on a turn screen: the round label ("" leaves it).
std::string TurnLabel(const Nine& s, bool second) {
    // An empty first slot settles the label whatever the later slots hold, so {-1, 2, 3} still
    // reads Round One.
    if (s[0] == -1) {
        return "Round One";
    }
    if (s[1] == -1) {
        // On the second turn player one's slot for the round is already filled, so the same slots
        // mean one round less than on the first turn.
        return second ? "Round One" : "Round Two";
    }
    if (s[2] == -1) {
        return second ? "Round Two" : "Round Three";
    }
    return second ? "Round Three" : "";
}

// Null marks a value that is no hand; HandsLine tests for it before it builds any text.
const char* HandName(std::int32_t hand) {
    switch (hand) {
    case 1:
        return "SCISSORS";
    case 2:
        return "PAPER";
    case 3:
        return "ROCK";
    default:
        return nullptr;
    }
}

// HandsLineText.
std::string HandsLine(std::int32_t playerOne, std::int32_t other) {
    const char* a = HandName(playerOne);
    const char* b = HandName(other);
    if (a == nullptr || b == nullptr) {
        return "";
    }
    if (playerOne == other) {
        return std::string("BOTH CHOSE ") + a;
    }
    // Both are hands and they differ, so one beats the other and a false result means that the
    // other side won.
    const bool oneWins = Beats(playerOne, other);
    const std::int32_t winner = oneWins ? playerOne : other;
    // SCISSORS takes the plural verb: 2 against 1 gives "SCISSORS BEAT PAPER", and 1 against 3
    // gives "ROCK BEATS SCISSORS".
    const char* verb = winner == 1 ? " BEAT " : " BEATS ";
    return std::string(oneWins ? a : b) + verb + (oneWins ? b : a);
}

// OutcomeOf, for the solo history.
rps::SoloOutcome Outcome(std::int32_t player, std::int32_t computer) {
    if (player == computer) {
        return rps::SoloOutcome::Drawn;
    }
    // Everything that is neither equal nor a win goes to the computer. This is sound for hands
    // only: 7 against 1 would also come out as the computer's win.
    return Beats(player, computer) ? rps::SoloOutcome::PlayerWon : rps::SoloOutcome::ComputerWon;
}

} // namespace before

// The names of the counters that moved, which are then put back to 0.
std::string TakeMoved(Stats& stats) {
    // Two moved counters come out joined by a space, which matches no single expected name, so a
    // judge that steps one counter too many is caught. Setting them back to 0 lets the next call
    // see only its own steps.
    std::string moved;
    for (const auto& [name, field] : rpstest::kStatsCounters) {
        if (stats.*field != 0) {
            moved += moved.empty() ? name : " " + name;
            stats.*field = 0;
        }
    }
    return moved;
}

// All 4 * 4 * 4 * 5 = 320 combinations, including ones no match can reach, such as three wins of 0
// rounds. The exact comparisons with 2 and 3 need values on both sides of them.
std::vector<Score> EveryScore() {
    std::vector<Score> scores;
    for (int r1 = 0; r1 <= 3; ++r1) {
        for (int r2 = 0; r2 <= 3; ++r2) {
            for (int rc = 0; rc <= 3; ++rc) {
                for (int total = 0; total <= 4; ++total) {
                    scores.push_back({r1, r2, rc, total});
                }
            }
        }
    }
    return scores;
}

// Reads for example "duo rounds 1/0/1 of 3": player one, player two, the computer, then the total.
std::string Describe(const Score& k, bool duo) {
    return (duo ? "duo" : "solo") + std::string(" rounds ") + std::to_string(k.r1) + "/" +
           std::to_string(k.r2) + "/" + std::to_string(k.rc) + " of " + std::to_string(k.total);
}

// ---- The match core, alone -----------------------------------------------------------------

TEST(JudgeOrder, TheMatchCoreJudgesEverySlotStateAndScoreAsBefore) {
    int differences = 0;
    // The later starts bring the decision within one round: from 1/0/0 another win of player one
    // makes 2, from 0/1/1 a win of either opponent does, and from 1/0/1 of 2 a plain draw makes
    // the total 3.
    for (const Score start : {Score{}, Score{1, 0, 0, 1}, Score{0, 1, 1, 1}, Score{1, 0, 1, 2}}) {
        ForEverySlotState([&](const Nine& s) {
            // A new manager for each state, since RoundOracle adds to the scores and leaves hasWon
            // set.
            GameManager g;
            Put(g, s);
            g.player1Rounds = start.r1, g.player2Rounds = start.r2, g.botRounds = start.rc,
            g.totalRounds = start.total;
            g.RoundOracle();
            Score expected = start;
            bool expectedWon = false;
            before::RoundOracle(s, expected, expectedWon);
            const bool same = g.player1Rounds == expected.r1 && g.player2Rounds == expected.r2 &&
                              g.botRounds == expected.rc && g.totalRounds == expected.total &&
                              g.hasWon == expectedWon;
            // The short circuit counts real differences only, and just the first five are printed.
            // With almost eight million comparisons a broken rule would otherwise flood the log;
            // the count is checked at the end.
            if (!same && ++differences <= 5) {
                ADD_FAILURE() << Describe(s) << " from " << Describe(start, false);
            }
        });
    }
    // The decision alone: every score, with nothing to judge; a decided match stays decided.
    for (const Score& k : EveryScore()) {
        for (const bool decided : {false, true}) {
            GameManager g;
            g.player1Rounds = k.r1, g.player2Rounds = k.r2, g.botRounds = k.rc,
            g.totalRounds = k.total, g.hasWon = decided;
            g.RoundOracle();
            Score expected = k;
            bool expectedWon = decided;
            // With every slot empty no round is judged, so only the final test of the score can
            // change hasWon.
            before::RoundOracle(Nine{-1, -1, -1, -1, -1, -1, -1, -1, -1}, expected, expectedWon);
            EXPECT_EQ(g.hasWon, expectedWon) << Describe(k, false);
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST(JudgeOrder, TheSoloHistoryAndTheHandsLineJudgeEveryPairAsBefore) {
    // All 49 ordered pairs, so each pair of different values is also judged with its sides
    // swapped.
    for (const std::int32_t one : kHandValues) {
        for (const std::int32_t other : kHandValues) {
            SCOPED_TRACE(std::to_string(one) + " against " + std::to_string(other));
            EXPECT_EQ(rps::HandsLineText(one, other), before::HandsLine(one, other));
            // The history holds hands only: its reader and the clever computer refuse any other
            // value before they judge.
            if (rules::IsHand(one) && rules::IsHand(other)) {
                EXPECT_EQ(rps::OutcomeOf(one, other), before::Outcome(one, other));
            }
        }
    }
}

TEST(JudgeOrder, TheTurnLabelAndTheFightersHandsFollowTheSlotsAsBefore) {
    for (const std::int32_t a : kHandValues) {
        for (const std::int32_t b : kHandValues) {
            for (const std::int32_t c : kHandValues) {
                SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
                // Only player one's slots matter to these rules; the opponents stay empty.
                const Nine s{a, b, c, -1, -1, -1, -1, -1, -1};
                static constexpr const char* kLabels[] = {"", "Round One", "Round Two",
                                                          "Round Three"};
                for (const bool second : {false, true}) {
                    // TurnRound gives a number and the old code a text, so the number is used as
                    // an index. 0 stands for a label left alone, which is "" on both sides.
                    EXPECT_EQ(kLabels[rules::TurnRound({a, b, c}, second)],
                              before::TurnLabel(s, second));
                }
                // The hand and the round are compared separately because they part on gaps such as
                // {-1, -1, 3}, where the hand is -1 and the round is 3.
                EXPECT_EQ(rules::CurrentHand({a, b, c}), before::CurrentHand(a, b, c));
                EXPECT_EQ(rules::CurrentRound({a, b, c}), before::RoundOf(a, b, c));
            }
        }
    }
}

// ---- The result screen's judges, in a running game -----------------------------------------

class JudgeOrderOnTheResultScreen : public ::testing::Test {
protected:
    // Static, because the initializer of world calls it while the fixture is still being built.
    static WorldOptions Options() {
        WorldOptions options;
        options.scenes = content::Scenes();
        options.adverts = false;
        return options;
    }

    void SetUp() override {
        // Plays a real solo round up to the result screen, so that the judges run with the objects
        // and services of a running game.
        world.Until("Menu");
        world.Press("OnePlayer");
        world.Press("Rock");
        world.Until("ResultScene");
        world.Frames(1);
        // This has to come last: a counter moved on the way here would otherwise show up in the
        // first comparison.
        TakeMoved(stats());
    }
    // A judge may give the right answer and still make the engine report an error, so every test
    // also ends with an empty error list.
    void TearDown() override { EXPECT_THAT(world.Errors(), ::testing::IsEmpty()); }

    GameManager& match() { return *world.engine().Service<GameManager>(); }
    Stats& stats() { return *world.engine().Service<Stats>(); }

    World world{Options()};
};

TEST_F(JudgeOrderOnTheResultScreen, TheStatisticsCountEverySlotStateAndScoreAsBefore) {
    int differences = 0;
    // An undecided match makes the round the thing to compare; the decided match follows in the
    // second half.
    match().hasWon = false;
    for (const bool duo : {false, true}) {
        match().isTwoPlayer = duo;
        ForEverySlotState([&](const Nine& s) {
            Put(match(), s);
            rps::TurnHandler::UpdateStats(world.engine());
            // Taken after every call, so each state starts from zeroed counters and moved holds
            // this state's steps alone.
            const std::string moved = TakeMoved(stats());
            const std::string expected = before::StatsRound(s, duo);
            if (moved != expected && ++differences <= 5) {
                ADD_FAILURE() << Describe(s) << (duo ? " duo" : " solo") << ": " << moved
                              << " instead of " << expected;
            }
        });
    }
    EXPECT_EQ(differences, 0);

    // Empty slots have no round to count, so whatever moves from here on belongs to the match.
    Put(match(), Nine{-1, -1, -1, -1, -1, -1, -1, -1, -1});
    match().hasWon = true;
    for (const bool duo : {false, true}) {
        for (const Score& k : EveryScore()) {
            match().isTwoPlayer = duo;
            match().player1Rounds = k.r1, match().player2Rounds = k.r2, match().botRounds = k.rc,
            match().totalRounds = k.total;
            rps::TurnHandler::UpdateStats(world.engine());
            EXPECT_EQ(TakeMoved(stats()), before::StatsMatch(k, duo)) << Describe(k, duo);
        }
    }
}

TEST_F(JudgeOrderOnTheResultScreen, TheAnnouncementTheBoardAndTheFightersJudgeAsBefore) {
    // Both components sit on the same object, hence the same name in both lookups.
    auto& turns = world.Get<rps::TurnHandler>("TurnHandler");
    auto& board = world.Get<rps::RoundTracker>("TurnHandler");
    rps::FlightManager& flight = *world.engine().Service<rps::FlightManager>();
    // The order has to match the array that Board returns: player one's three icons, then the
    // other side's.
    const std::array<platform::Ref<platform::Image>*, 6> icons = {&board.p1round1, &board.p1round2,
                                                                  &board.p1round3, &board.p2round1,
                                                                  &board.p2round2, &board.p2round3};
    int differences = 0;
    // Shared by the three judges, so one state can add several differences, but no more than five
    // are printed in all.
    auto differ = [&](const Nine& s, const std::string& what) {
        if (++differences <= 5) {
            ADD_FAILURE() << Describe(s) << ": " << what;
        }
    };
    match().hasWon = false;
    ForEverySlotState([&](const Nine& s) {
        Put(match(), s);

        // The reference expects empty texts when there is no round. Without clearing, the text of
        // the previous state would remain and be taken for this one's.
        turns.RoundText->text.clear();
        turns.WinnerText->text.clear();
        turns.CheckWinner();
        if (std::pair(turns.RoundText->text, turns.WinnerText->text) != before::Announcement(s)) {
            differ(s, "announcement " + turns.WinnerText->text);
        }

        for (auto* icon : icons) {
            (**icon).sprite.clear();
        }
        board.CheckWinner();
        // The board's own win, lose and draw values go into the reference, so the comparison does
        // not depend on what the pictures are called.
        const auto expectedIcons = before::Board(s, board.win, board.lose, board.draw);
        for (std::size_t i = 0; i < icons.size(); ++i) {
            if ((**icons[i]).sprite != expectedIcons[i]) {
                differ(s, "board icon " + std::to_string(i));
            }
        }

        // Both flags start false on both fighters, so a judge that decides nothing reads as "" and
        // not as the previous result.
        for (platform::Animator* anim : {&*flight.anim, &*flight.anim2}) {
            anim->SetBool("isDraw", false);
            anim->SetBool("didWin", false);
        }
        flight.CheckWinner();
        // A draw needs the flag on both animators, and a win needs exactly one of the two didWin
        // flags. A half-set pair falls through to "" and shows up as a difference.
        const bool drawn = flight.anim->GetBool("isDraw") && flight.anim2->GetBool("isDraw");
        const bool one = flight.anim->GetBool("didWin") && !flight.anim2->GetBool("didWin");
        const bool other = !flight.anim->GetBool("didWin") && flight.anim2->GetBool("didWin");
        const std::string fighters = drawn ? "draw" : one ? "one" : other ? "other" : "";
        if (fighters != before::Fighters(s)) {
            differ(s, "fighters " + fighters);
        }
    });
    EXPECT_EQ(differences, 0);

    // A decided match's text shows once its own timer has run out.
    Put(match(), Nine{-1, -1, -1, -1, -1, -1, -1, -1, -1});
    match().hasWon = true;
    // CheckWinner itself runs the timer down. The limit keeps a timer that never ends from hanging
    // the test, and the assertion after the loop reports that case.
    for (int i = 0; i < 10000 && turns.timeForTextLeft() >= 0; ++i) {
        turns.CheckWinner();
    }
    ASSERT_LT(turns.timeForTextLeft(), 0);
    for (const bool duo : {false, true}) {
        for (const Score& k : EveryScore()) {
            match().isTwoPlayer = duo;
            match().player1Rounds = k.r1, match().player2Rounds = k.r2, match().botRounds = k.rc,
            match().totalRounds = k.total;
            // The timer stays below 0 from here on, so one call is enough for each score. Clearing
            // first makes a score without a text compare as "".
            turns.WinnerText->text.clear();
            turns.CheckWinner();
            EXPECT_EQ(turns.WinnerText->text, before::MatchText(k, duo)) << Describe(k, duo);
        }
    }
    // The screen is left with a state it can record.
    match().hasWon = false;
    // One plain first round: player one's rock against the computer's scissors.
    Put(match(), Nine{3, -1, -1, -1, -1, -1, 1, -1, -1});
}

} // namespace
