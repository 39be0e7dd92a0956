// The statistics record reader on arbitrary bytes: it either rejects them with platform::Error
// naming the file, or yields a record whose written form reads back bit for bit. Wherever the
// copying shortcut takes a stream, the item-by-item parser must take it too and yield the same
// bits; the copying writer must write what the item-by-item one writes.
#include "platform/Error.hpp"
#include "stats/PlayerData.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace {

const std::string kFileName = "/fuzz/SinglePlayerStats.dat";

bool SameBits(const rps::PlayerData& a, const rps::PlayerData& b) {
    // Padding-free: 16 floats then 3 doubles, so a byte comparison is a bit comparison.
    static_assert(sizeof(rps::PlayerData) == 16 * sizeof(float) + 3 * sizeof(double));
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    rps::PlayerData copied;
    const bool tookShortcut = rps::ReadSavedFraming(input, copied);
    rps::PlayerData record;
    try {
        record = rps::ReadPlayerDataItemByItem(input, kFileName);
    } catch (const platform::Error& e) {
        if (tookShortcut) {
            std::abort();
        }
        // The player sees this line; without the file's name it tells them nothing.
        if (!std::string_view(e.what()).starts_with(kFileName + ": byte ")) {
            std::abort();
        }
        return 0;
    }

    if (tookShortcut && !SameBits(copied, record)) {
        std::abort();
    }

    const auto written = rps::WritePlayerData(record);
    if (written.size() != rps::kPlayerDataFileSize ||
        written != rps::WritePlayerDataItemByItem(record)) {
        std::abort();
    }
    rps::PlayerData again;
    try {
        again = rps::ReadPlayerData(written, kFileName);
    } catch (const platform::Error&) {
        std::abort();
    }
    if (!SameBits(record, again)) {
        std::abort();
    }
    // The reader also takes other library names, ids and member orders on purpose, so only a
    // stream framed exactly as the writer frames it must come back byte for byte; its 88 value
    // bytes then decide everything.
    constexpr std::size_t kValuesAt = 375;
    constexpr std::size_t kValuesEnd = 463;
    const bool sameFraming =
        input.size() == written.size() &&
        std::equal(input.begin(), input.begin() + kValuesAt, written.begin()) &&
        std::equal(input.begin() + kValuesEnd, input.end(), written.begin() + kValuesEnd);
    if (sameFraming && !std::equal(input.begin(), input.end(), written.begin())) {
        std::abort();
    }
    // The shortcut must take exactly the streams framed as saves frame them, no more, no fewer.
    if (sameFraming != tookShortcut) {
        std::abort();
    }
    return 0;
}
