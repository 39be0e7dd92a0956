#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rps {

// One statistics file's content: both halves' counters and the solo choice percentages. The
// member order is the order the file lists them in.
struct PlayerData {
    float soloGameWins = 0;
    float soloRoundWins = 0;
    float soloGameLosses = 0;
    float soloRoundLosses = 0;
    float soloGameDraws = 0;
    float soloRoundDraws = 0;
    float playerOneGameWins = 0;
    float playerOneRoundWins = 0;
    float playerTwoGameWins = 0;
    float playerTwoRoundWins = 0;
    float duoGameDraws = 0;
    float duoRoundDraws = 0;
    float rockCount = 0;
    float paperCount = 0;
    float scissorsCount = 0;
    float totalCount = 0;
    double rockPercent = 0;
    double paperPercent = 0;
    double scissorsPercent = 0;
};

// Size in bytes of every statistics file.
inline constexpr std::size_t kPlayerDataFileSize = 464;

// The file's bytes for `data`: one PlayerData record as a .NET binary serialization stream.
std::vector<std::uint8_t> WritePlayerData(const PlayerData& data);

// Parses a stream as WritePlayerData writes it, or any other valid framing of the same record;
// throws platform::Error naming `fileName` and the byte offset of the first thing that does not
// fit.
PlayerData ReadPlayerData(std::span<const std::uint8_t> bytes, const std::string& fileName);

// The two halves of ReadPlayerData. The first takes a stream framed exactly as every save frames
// it by copying its value bytes, and returns false for any other stream; the second parses any
// valid framing item by item. They must agree wherever the first one answers (tests, fuzzing).
bool ReadSavedFraming(std::span<const std::uint8_t> bytes, PlayerData& data);
PlayerData ReadPlayerDataItemByItem(std::span<const std::uint8_t> bytes,
                                    const std::string& fileName);

// The item-by-item writer that WritePlayerData shortcuts; both write the same bytes.
std::vector<std::uint8_t> WritePlayerDataItemByItem(const PlayerData& data);

} // namespace rps
