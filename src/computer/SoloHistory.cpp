/*
 * Keeps the solo rounds and the clever computer's tallies in memory, and turns them into the bytes
 * of a file and back. Add extends the history round by round; WriteSoloHistory picks one of two
 * layouts by the count of rounds played, and ReadSoloHistory walks the same layouts, so a change
 * to one needs the same change to the other. The reader checks sizes before it reads and values
 * before it keeps them, and the first thing that does not fit leaves through Fail with its byte
 * offset.
 */
#include "computer/SoloHistory.hpp"

#include "platform/Error.hpp"
#include "rules/Judges.hpp"

#include <algorithm>
#include <bit>
#include <limits>

namespace rps {

namespace {

// The version byte, three tallies of 4 bytes and the 2-byte number of rounds: 1 + 12 + 2.
constexpr std::size_t kHeaderSize = 15;
// The count of rounds played and the record of trust, in the second version, before the number
// of rounds kept.
constexpr std::size_t kPlayedSize = 16;
constexpr std::size_t kRoundSize = 3;

// Lowest byte first; bits beyond the given bytes are dropped. 2000 in two bytes is 0xD0, 0x07.
void PutUInt(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// The span is indexed without a check, so the caller must already know that `at + count` bytes are
// there. `count` is at most 4.
std::uint32_t GetUInt(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        // Widened before the shift: as a plain int, a byte of 128 or more moved up by 24 would run
        // into the sign bit.
        value |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    }
    return value;
}

[[noreturn]] void Fail(const std::string& fileName, std::size_t offset, const std::string& what) {
    throw platform::Error(fileName + ": byte " + std::to_string(offset) + ": " + what);
}

} // namespace

// Whatever is neither a draw nor the player's win counts as the computer's, so the hands must be
// checked before this is called.
SoloOutcome OutcomeOf(std::int32_t player, std::int32_t computer) {
    switch (rules::JudgeRound({.playerOne = player, .computer = computer})) {
    case rules::RoundOutcome::Draw:
        return SoloOutcome::Drawn;
    case rules::RoundOutcome::PlayerOneBeatsComputer:
        return SoloOutcome::PlayerWon;
    default:
        return SoloOutcome::ComputerWon;
    }
}

void SoloHistory::Add(const SoloRound& round, bool byClever) {
    // A history given rounds without a count is brought level first: 5 rounds with `played` at 0
    // become 5, then 6. The reader relies on `played` never being below the rounds kept.
    played = std::max(played, static_cast<std::uint32_t>(rounds.size()));
    // Stops at the largest value. Wrapping to 0 would make a full history look short and be
    // written in the first version, which the reader refuses for 2000 rounds.
    if (played < std::numeric_limits<std::uint32_t>::max()) {
        ++played;
    }
    rounds.push_back(round);
    while (rounds.size() > kKept) {
        rounds.pop_front();
    }
    // The round is kept whoever chose the computer's hand; only the tallies are for the clever
    // computer alone.
    if (!byClever) {
        return;
    }
    switch (round.outcome) {
    case SoloOutcome::Drawn:
        ++cleverDrawn;
        break;
    // The outcome is told from the player's side, the tallies from the computer's, so the two swap
    // here.
    case SoloOutcome::PlayerWon:
        ++cleverLost;
        break;
    case SoloOutcome::ComputerWon:
        ++cleverWon;
        break;
    }
}

std::vector<std::uint8_t> WriteSoloHistory(const SoloHistory& history) {
    std::vector<std::uint8_t> out;
    // True from exactly 2000 rounds played, before any has been dropped: there
    // Learner::WindowStart goes from 0 to 1000, while at 1999 it is still 0.
    const bool dropped = history.played >= SoloHistory::kKept;
    out.reserve(kHeaderSize + kPlayedSize + kRoundSize * history.rounds.size());
    out.push_back(dropped ? kSoloHistoryPlayedVersion : kSoloHistoryVersion);
    PutUInt(out, history.cleverWon, 4);
    PutUInt(out, history.cleverLost, 4);
    PutUInt(out, history.cleverDrawn, 4);
    if (dropped) {
        PutUInt(out, history.played, 4);
        // The floats are stored as their bit patterns, so they come back exactly as they were.
        PutUInt(out, std::bit_cast<std::uint32_t>(history.trustWins), 4);
        PutUInt(out, std::bit_cast<std::uint32_t>(history.trustLosses), 4);
        PutUInt(out, std::bit_cast<std::uint32_t>(history.trustDraws), 4);
    }
    PutUInt(out, static_cast<std::uint32_t>(history.rounds.size()), 2);
    for (const SoloRound& r : history.rounds) {
        out.push_back(static_cast<std::uint8_t>(r.player));
        out.push_back(static_cast<std::uint8_t>(r.computer));
        out.push_back(static_cast<std::uint8_t>(r.outcome));
    }
    return out;
}

SoloHistory ReadSoloHistory(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    if (bytes.empty()) {
        Fail(fileName, 0, "empty, expected the version byte");
    }
    if (bytes[0] != kSoloHistoryVersion && bytes[0] != kSoloHistoryPlayedVersion) {
        Fail(fileName, 0,
             "version " + std::to_string(bytes[0]) + ", expected " +
                 std::to_string(kSoloHistoryVersion) + " or " +
                 std::to_string(kSoloHistoryPlayedVersion));
    }
    // Not a count of rounds but a shift: the number of rounds lies at byte 13 in the first version
    // and at byte 29 in the second.
    const std::size_t played = bytes[0] == kSoloHistoryPlayedVersion ? kPlayedSize : 0;
    const std::size_t header = kHeaderSize + played;
    // Must come before the GetUInt calls below. The offset reported is that of the first missing
    // byte.
    if (bytes.size() < header) {
        Fail(fileName, bytes.size(),
             "cut short: the header needs " + std::to_string(header) + " bytes, found " +
                 std::to_string(bytes.size()));
    }
    SoloHistory history;
    history.cleverWon = GetUInt(bytes, 1, 4);
    history.cleverLost = GetUInt(bytes, 5, 4);
    history.cleverDrawn = GetUInt(bytes, 9, 4);
    const std::size_t count = GetUInt(bytes, 13 + played, 2);
    // A full history is written in the second version.
    if (const std::size_t most = played != 0 ? SoloHistory::kKept : SoloHistory::kKept - 1;
        count > most) {
        Fail(fileName, 13 + played,
             std::to_string(count) + " rounds, at most " + std::to_string(most) +
                 " are kept in version " + std::to_string(bytes[0]));
    }
    history.played = static_cast<std::uint32_t>(count);
    if (played != 0) {
        // The count and the record are written only from a full history on.
        history.played = GetUInt(bytes, 13, 4);
        if (count != SoloHistory::kKept || history.played < count) {
            Fail(fileName, 13,
                 std::to_string(history.played) + " rounds played, but " + std::to_string(count) +
                     " kept");
        }
        // Tells Learner::Of to take the record from here. In the first version it stays false, and
        // the record is rebuilt by replaying the rounds.
        history.trustKept = true;
        history.trustWins = std::bit_cast<float>(GetUInt(bytes, 17, 4));
        history.trustLosses = std::bit_cast<float>(GetUInt(bytes, 21, 4));
        history.trustDraws = std::bit_cast<float>(GetUInt(bytes, 25, 4));
        for (const auto& [at, value] : {std::pair{17, history.trustWins},
                                        {21, history.trustLosses},
                                        {25, history.trustDraws}}) {
            // A decayed count of rounds, less than the rounds it fades over.
            if (!(value >= 0 && value <= static_cast<float>(SoloHistory::kKept))) {
                Fail(fileName, static_cast<std::size_t>(at),
                     "a record of trust of " + std::to_string(value) + ", expected 0 to " +
                         std::to_string(SoloHistory::kKept));
            }
        }
    }
    // Refuses missing and surplus bytes alike. Ten rounds in the first version need 15 + 30 = 45
    // bytes: a file of 40 is reported at byte 40, one of 50 at byte 45.
    if (const std::size_t expected = header + kRoundSize * count; bytes.size() != expected) {
        Fail(fileName, std::min(bytes.size(), expected),
             std::to_string(count) + " rounds need " + std::to_string(expected) +
                 " bytes, the file has " + std::to_string(bytes.size()));
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = header + kRoundSize * i;
        // Any byte may be cast to this enum. One that names no outcome, such as 7, equals no
        // result of OutcomeOf and is refused below.
        const SoloRound round{bytes[at], bytes[at + 1], static_cast<SoloOutcome>(bytes[at + 2])};
        // Both hands are checked before OutcomeOf judges them, and the offset points at the wrong
        // one.
        for (std::size_t hand = 0; hand < 2; ++hand) {
            if (!rules::IsHand(bytes[at + hand])) {
                Fail(fileName, at + hand,
                     "round " + std::to_string(i + 1) + ": hand " +
                         std::to_string(bytes[at + hand]) + ", expected 1 to 3");
            }
        }
        if (round.outcome != OutcomeOf(round.player, round.computer)) {
            Fail(fileName, at + 2,
                 "round " + std::to_string(i + 1) + ": outcome " + std::to_string(bytes[at + 2]) +
                     " does not follow from its hands");
        }
        history.rounds.push_back(round);
    }
    return history;
}

} // namespace rps
