/*
 * Makes join codes and brings typed ones to the same upper-case form, since the key is derived
 * from the exact characters.
 */
#include "online/JoinCode.hpp"

#include "online/Crypto.hpp"

#include <cctype>
#include <sodium.h>

namespace online {

std::string NewJoinCode() {
    StartSodium();
    std::string code;
    for (std::size_t i = 0; i < kCodeLength; ++i) {
        // randombytes_uniform has no modulo bias.
        code +=
            kCodeAlphabet[randombytes_uniform(static_cast<std::uint32_t>(kCodeAlphabet.size()))];
    }
    return code;
}

std::optional<std::string> NormaliseJoinCode(std::string_view typed) {
    std::string code;
    for (const char c : typed) {
        if (c == ' ' || c == '-' || c == '\t') {
            continue;
        }
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The length is tested before adding, so a ninth character is refused, not cut off:
        // "34ac-defg" gives "34ACDEFG", but "34ac-defgh" gives nothing.
        if (kCodeAlphabet.find(upper) == std::string_view::npos || code.size() == kCodeLength) {
            return std::nullopt;
        }
        code += upper;
    }
    if (code.size() != kCodeLength) {
        return std::nullopt;
    }
    return code;
}

} // namespace online
