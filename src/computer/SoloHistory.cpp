#include "computer/SoloHistory.hpp"

#include "platform/Error.hpp"
#include "rules/Judges.hpp"

#include <algorithm>

namespace rps {

namespace {

constexpr std::size_t kHeaderSize = 15;
constexpr std::size_t kRoundSize = 3;

void PutUInt(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

std::uint32_t GetUInt(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    }
    return value;
}

[[noreturn]] void Fail(const std::string& fileName, std::size_t offset, const std::string& what) {
    throw platform::Error(fileName + ": byte " + std::to_string(offset) + ": " + what);
}

} // namespace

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
    rounds.push_back(round);
    while (rounds.size() > kKept) {
        rounds.pop_front();
    }
    if (!byClever) {
        return;
    }
    switch (round.outcome) {
    case SoloOutcome::Drawn:
        ++cleverDrawn;
        break;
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
    out.reserve(kHeaderSize + kRoundSize * history.rounds.size());
    out.push_back(kSoloHistoryVersion);
    PutUInt(out, history.cleverWon, 4);
    PutUInt(out, history.cleverLost, 4);
    PutUInt(out, history.cleverDrawn, 4);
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
    if (bytes[0] != kSoloHistoryVersion) {
        Fail(fileName, 0,
             "version " + std::to_string(bytes[0]) + ", expected " +
                 std::to_string(kSoloHistoryVersion));
    }
    if (bytes.size() < kHeaderSize) {
        Fail(fileName, bytes.size(),
             "cut short: the header needs " + std::to_string(kHeaderSize) + " bytes, found " +
                 std::to_string(bytes.size()));
    }
    SoloHistory history;
    history.cleverWon = GetUInt(bytes, 1, 4);
    history.cleverLost = GetUInt(bytes, 5, 4);
    history.cleverDrawn = GetUInt(bytes, 9, 4);
    const std::size_t count = GetUInt(bytes, 13, 2);
    if (count > SoloHistory::kKept) {
        Fail(fileName, 13,
             std::to_string(count) + " rounds, at most " + std::to_string(SoloHistory::kKept) +
                 " are kept");
    }
    if (const std::size_t expected = kHeaderSize + kRoundSize * count; bytes.size() != expected) {
        Fail(fileName, std::min(bytes.size(), expected),
             std::to_string(count) + " rounds need " + std::to_string(expected) +
                 " bytes, the file has " + std::to_string(bytes.size()));
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kHeaderSize + kRoundSize * i;
        const SoloRound round{bytes[at], bytes[at + 1], static_cast<SoloOutcome>(bytes[at + 2])};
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
