// The solo history reader on arbitrary bytes: it either rejects them with platform::Error naming
// the file, or yields a history whose written form is the input itself, byte for byte (the
// format has one spelling for each history).
#include "computer/SoloHistory.hpp"
#include "platform/Error.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace {

const std::string kFileName = "/fuzz/SoloHistory.dat";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    rps::SoloHistory history;
    try {
        history = rps::ReadSoloHistory(input, kFileName);
    } catch (const platform::Error& e) {
        // The player sees this line; without the file's name it tells them nothing.
        if (!std::string_view(e.what()).starts_with(kFileName + ": byte ")) {
            std::abort();
        }
        return 0;
    }
    if (history.rounds.size() > rps::SoloHistory::kKept) {
        std::abort();
    }
    const auto written = rps::WriteSoloHistory(history);
    if (!std::equal(input.begin(), input.end(), written.begin(), written.end())) {
        std::abort();
    }
    return 0;
}
