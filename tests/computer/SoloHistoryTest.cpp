/*
 * Checks how a history of rounds against the computer is counted, capped, written to bytes and
 * read back. Valid and Full write well-formed files of the first and second version, and With and
 * Resized spoil copies of them for the table of damaged files. The expected bytes and offsets
 * spell out the file's layout, so a change to the format has to be made here too.
 */
#include "computer/SoloHistory.hpp"

#include "platform/Error.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using rps::SoloHistory;
using rps::SoloOutcome;
using rps::SoloRound;
using Bytes = std::vector<std::uint8_t>;

// These numbers are also the hand bytes in the file. Each hand beats the next one round: 1 beats
// 2, 2 beats 3 and 3 beats 1.
constexpr int S = 1;
constexpr int P = 2;
constexpr int R = 3;

SoloRound Round(int player, int computer) {
    return {player, computer, rps::OutcomeOf(player, computer)};
}

TEST(SoloHistory, OutcomesFollowTheRule) {
    EXPECT_EQ(rps::OutcomeOf(R, S), SoloOutcome::PlayerWon);
    EXPECT_EQ(rps::OutcomeOf(S, P), SoloOutcome::PlayerWon);
    EXPECT_EQ(rps::OutcomeOf(P, R), SoloOutcome::PlayerWon);
    EXPECT_EQ(rps::OutcomeOf(S, R), SoloOutcome::ComputerWon);
    EXPECT_EQ(rps::OutcomeOf(P, P), SoloOutcome::Drawn);
}

// The clever computer's record is counted from its own side, and only for the rounds it played.
TEST(SoloHistory, KeepsTheLatestRoundsCountsThemAllAndTheCleverOnesFromTheComputersSide) {
    SoloHistory h;
    h.Add(Round(R, S), true); // the player won
    h.Add(Round(S, R), true); // the computer won
    h.Add(Round(S, R), true);
    h.Add(Round(P, P), true);
    h.Add(Round(R, S), false); // the fair computer's: kept, not counted
    EXPECT_EQ(h.cleverWon, 2u);
    EXPECT_EQ(h.cleverLost, 1u);
    EXPECT_EQ(h.cleverDrawn, 1u);
    EXPECT_EQ(h.rounds.size(), 5u);

    // As many rounds as are kept push out all five earlier ones, so the front is a new round,
    // while the count of rounds played and the clever counts forget nothing.
    for (std::size_t i = 0; i < SoloHistory::kKept; ++i) {
        h.Add(Round(P, R), false);
    }
    EXPECT_EQ(h.rounds.size(), SoloHistory::kKept);
    EXPECT_EQ(h.rounds.front(), Round(P, R));
    EXPECT_EQ(h.played, SoloHistory::kKept + 5);
    EXPECT_EQ(h.cleverWon, 2u);
}

TEST(SoloHistory, IsWrittenByteForByteAndReadBack) {
    SoloHistory h;
    // Four different bytes show the order: the low byte comes first. Likewise 300 is 0x012c and is
    // stored as 2c 01 00 00.
    h.cleverWon = 0x01020304;
    h.cleverLost = 9;
    h.cleverDrawn = 300;
    h.rounds = {Round(R, S), Round(S, R), Round(P, P)};
    h.played = 3;
    const Bytes expected{1,                      // version
                         0x04, 0x03, 0x02, 0x01, // won
                         9,    0,    0,    0,    // lost
                         0x2c, 0x01, 0,    0,    // drawn
                         3,    0,                // rounds
                         R,    S,    1,    S,    R, 2, P, P, 0};
    EXPECT_EQ(rps::WriteSoloHistory(h), expected);
    EXPECT_EQ(rps::ReadSoloHistory(expected, "f"), h);

    // Until the history is full the file stays in the first version: the rounds played are
    // the rounds in it, and the record of trust is relearnt from them.
    SoloHistory full;
    // Stops at 1999 rounds, the most the first version holds. The hands run through all nine
    // pairs: i = 5 gives player 3 and computer 2.
    for (std::size_t i = 0; i + 1 < SoloHistory::kKept; ++i) {
        full.Add(Round(1 + static_cast<int>(i % 3), 1 + static_cast<int>(i / 3 % 3)), i % 2 == 0);
    }
    full.trustWins = 5;
    Bytes bytes = rps::WriteSoloHistory(full);
    EXPECT_EQ(bytes[0], 1);
    // The first version has no place for the 5, so it is cleared before comparing.
    full.trustWins = 0;
    EXPECT_EQ(rps::ReadSoloHistory(bytes, "f"), full);

    // From then on the second version counts the rounds played and keeps the record of trust.
    full.Add(Round(R, R), true);
    full.Add(Round(R, P), true);
    full.trustWins = 12.5f;
    full.trustLosses = 0.25f;
    full.trustDraws = 1;
    bytes = rps::WriteSoloHistory(full);
    // The first version's 15 bytes of header, 16 more for the rounds played and three floats of
    // trust, then 3 a round. It is an assertion because the slices below need those bytes.
    ASSERT_EQ(bytes.size(), 15 + 16 + 3 * SoloHistory::kKept);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(Bytes(bytes.begin() + 13, bytes.begin() + 17), (Bytes{0xd1, 0x07, 0, 0}));
    EXPECT_EQ(Bytes(bytes.begin() + 17, bytes.begin() + 21), (Bytes{0, 0, 0x48, 0x41}));
    EXPECT_EQ(Bytes(bytes.begin() + 25, bytes.begin() + 29), (Bytes{0, 0, 0x80, 0x3f}));
    EXPECT_EQ(Bytes(bytes.begin() + 29, bytes.begin() + 31), (Bytes{0xd0, 0x07}));
    // The reader sets this for a file that carries the record of trust, so the expected history
    // needs it too.
    full.trustKept = true;
    EXPECT_EQ(rps::ReadSoloHistory(bytes, "f"), full);
}

// Makes 21 bytes: version and counts, the number of rounds at 13, then player, computer and
// outcome of round 1 at 15 to 17 and of round 2 at 18 to 20.
Bytes Valid() {
    SoloHistory h;
    h.rounds = {Round(R, S), Round(S, R)};
    return rps::WriteSoloHistory(h);
}

Bytes With(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

Bytes Resized(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// A file of the second version: a full history after 2,100 rounds.
Bytes Full() {
    SoloHistory h;
    // In this file the rounds played stand at 13, the three floats of trust at 17, 21 and 25, and
    // the number kept at 29. 2100 is 0x0834, so clearing byte 14 leaves 0x34, the table's 52.
    for (std::size_t i = 0; i < SoloHistory::kKept + 100; ++i) {
        h.Add(Round(R, S), false);
    }
    // 3.0f has 0x40 as its high byte, at 20; putting 0xc0 there sets the sign and makes it -3.
    h.trustWins = 3;
    return rps::WriteSoloHistory(h);
}

// A damaged file names itself, the byte and what is wrong there.
TEST(SoloHistory, ADamagedFileIsRefusedWithTheByteAndTheReason) {
    const struct {
        const char* name;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "SoloHistory.dat: byte 0: empty"},
        {"another version", With(Valid(), 0, 3), "byte 0: version 3, expected 1 or 2"},
        {"the second version's header cut", Resized(Full(), 20), "byte 20: cut short"},
        {"draws of trust below zero", With(Full(), 28, 0xbf), "byte 25: a record of trust"},
        {"fewer rounds played than kept", With(Full(), 14, 0), "byte 13: 52 rounds played"},
        {"a short history of the second version", With(With(Full(), 29, 2), 30, 0),
         "byte 13: 2100 rounds played, but 2 kept"},
        {"a record of trust out of range", With(Full(), 20, 0xc0), "byte 17: a record of trust"},
        {"a record of trust not a number", With(With(Full(), 23, 0xff), 24, 0x7f),
         "byte 21: a record of trust of nan"},
        {"cut in the header", Resized(Valid(), 10), "byte 10: cut short"},
        {"too many rounds", With(With(Full(), 29, 0xd1), 30, 0x07), "byte 29: 2001 rounds"},
        {"a full history in the first version", With(With(Valid(), 13, 0xd0), 14, 0x07),
         "byte 13: 2000 rounds, at most 1999 are kept in version 1"},
        {"cut in a round", Resized(Valid(), 19), "byte 19: 2 rounds need 21 bytes"},
        {"trailing bytes", Resized(Valid(), 22), "byte 21: 2 rounds need 21 bytes"},
        {"no such hand", With(Valid(), 16, 4), "byte 16: round 1: hand 4"},
        {"an empty slot's hand", With(Valid(), 18, 0), "byte 18: round 2: hand 0"},
        {"outcome against its hands", With(Valid(), 17, 2), "byte 17: round 1: outcome 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            rps::ReadSoloHistory(c.bytes, "/data/SoloHistory.dat");
            ADD_FAILURE() << "read without complaint";
        } catch (const platform::Error& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
            EXPECT_THAT(e.what(), ::testing::StartsWith("/data/SoloHistory.dat: byte "));
        }
    }
}

} // namespace
