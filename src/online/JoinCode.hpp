#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace online {

// The letters and digits of a join code: upper case, without the look-alikes 0/O, 1/I/L, 5/S,
// 2/Z, 8/B, so a code read out over the phone or off a screen is typed right.
inline constexpr std::string_view kCodeAlphabet = "34679ACDEFGHJKMNPQRTUVWXY";
inline constexpr std::size_t kCodeLength = 8;

// A fresh code from the cryptographic random source, uniform over the alphabet.
std::string NewJoinCode();

// The code as typed (any case, spaces and dashes ignored), or nothing when it is not a code.
std::optional<std::string> NormaliseJoinCode(std::string_view typed);

} // namespace online
