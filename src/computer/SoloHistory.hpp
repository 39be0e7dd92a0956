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
    static constexpr std::size_t kKept = 2000;

    // Oldest first; at most kKept.
    std::deque<SoloRound> rounds;
    // Every solo round recorded, kept or not: where the clever computer's window of learning
    // lies (see Learner).
    std::uint32_t played = 0;
    // The clever computer's record of the suggestions it acted on (see Learner), kept once its
    // window of learning has moved: the rounds before the window no longer tell it.
    bool trustKept = false;
    float trustWins = 0;
    float trustLosses = 0;
    float trustDraws = 0;
    // The clever computer's rounds, counted from its side.
    std::uint32_t cleverWon = 0;
    std::uint32_t cleverLost = 0;
    std::uint32_t cleverDrawn = 0;

    // Keeps the round, dropping the oldest beyond kKept, and counts it for the clever computer
    // when it played it.
    void Add(const SoloRound& round, bool byClever);

    friend bool operator==(const SoloHistory&, const SoloHistory&) = default;
};

// The file's format versions, its first byte. In the first the rounds played are the rounds in
// the file; the second adds their count and the clever computer's record of trust.
inline constexpr std::uint8_t kSoloHistoryVersion = 1;
inline constexpr std::uint8_t kSoloHistoryPlayedVersion = 2;

// The file's bytes: the version byte, the clever computer's wins, losses and draws (32 bits
// each); in the second version the rounds played (32 bits) and the decayed wins, losses and
// draws of its suggestions (32-bit floats); then the number of rounds kept (16 bits), and three
// bytes a round, oldest first: the player's hand, the computer's hand and the outcome. Numbers are
// little-endian. The first version is written until the window of learning first moves, when
// the rest would say nothing new: such files stay what they were, and an older game reads them.
std::vector<std::uint8_t> WriteSoloHistory(const SoloHistory& history);

// Parses the bytes WriteSoloHistory writes; throws platform::Error naming `fileName` and the
// byte offset of the first thing that does not fit.
SoloHistory ReadSoloHistory(std::span<const std::uint8_t> bytes, const std::string& fileName);

} // namespace rps
