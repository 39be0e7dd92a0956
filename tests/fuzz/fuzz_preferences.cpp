// The preferences parser on arbitrary text: it either rejects it with platform::Error naming the
// file, or yields values that the writer and the parser carry through unchanged, bit for bit.
#include "platform/Error.hpp"
#include "platform/Preferences.hpp"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

namespace {

const std::string kFileName = "/fuzz/preferences.json";

bool SameBits(const std::map<std::string, float>& a, const std::map<std::string, float>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        // By bits, so NaN equals the same NaN and 0 differs from -0.
        if (i->first != j->first ||
            std::bit_cast<std::uint32_t>(i->second) != std::bit_cast<std::uint32_t>(j->second)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, float> values;
    try {
        values = platform::ParsePreferences(text, kFileName);
    } catch (const platform::Error& e) {
        if (!std::string_view(e.what()).starts_with(kFileName + ": ")) {
            std::abort();
        }
        return 0;
    }
    // Anything thrown from here on escapes and ends the run as a crash.
    const std::string written = platform::WritePreferences(values);
    if (!SameBits(values, platform::ParsePreferences(written, kFileName))) {
        std::abort();
    }
    return 0;
}
