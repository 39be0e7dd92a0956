#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

namespace rps {

// How a solo round ended, for the player.
enum class SoloOutcome : std::uint8_t { Drawn = 0, PlayerWon = 1, ComputerWon = 2 };

// One solo round: the player's hand, the computer's, as the choice slots hold them (Scissor 1,
// Paper 2, Rock 3), and how it ended.
struct SoloRound {
    std::int32_t player = 0;
    std::int32_t computer = 0;
    SoloOutcome outcome = SoloOutcome::Drawn;

    friend bool operator==(const SoloRound&, const SoloRound&) = default;
};

// The outcome rule for a solo round of two hands from 1 to 3.
SoloOutcome OutcomeOf(std::int32_t player, std::int32_t computer);

// The content of "SoloHistory.dat": the last rounds of solo play, which the clever computer
// learns from, and its record against the player over every round it played.
struct SoloHistory {
    static constexpr std::size_t kKept = 1000;

    // Oldest first; at most kKept.
    std::deque<SoloRound> rounds;
    // The clever computer's rounds, counted from its side.
    std::uint32_t cleverWon = 0;
    std::uint32_t cleverLost = 0;
    std::uint32_t cleverDrawn = 0;

    // Keeps the round, dropping the oldest beyond kKept, and counts it for the clever computer
    // when it played it.
    void Add(const SoloRound& round, bool byClever);

    friend bool operator==(const SoloHistory&, const SoloHistory&) = default;
};

// The file's format version, its first byte.
inline constexpr std::uint8_t kSoloHistoryVersion = 1;

// The file's bytes: the version byte, the clever computer's wins, losses and draws (32 bits
// each), the number of rounds (16 bits), then three bytes a round, oldest first: the player's
// hand, the computer's hand and the outcome. Integers are little-endian.
std::vector<std::uint8_t> WriteSoloHistory(const SoloHistory& history);

// Parses the bytes WriteSoloHistory writes; throws platform::Error naming `fileName` and the
// byte offset of the first thing that does not fit.
SoloHistory ReadSoloHistory(std::span<const std::uint8_t> bytes, const std::string& fileName);

} // namespace rps
