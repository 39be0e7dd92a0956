#pragma once

#include "platform/Math.hpp"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace app {

// A colour channel of 0 to 1 as a byte.
inline Uint8 Byte(float unit) {
    return static_cast<Uint8>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

// A colour's red, green and blue bytes as 0xRRGGBB.
inline std::uint32_t Ink(platform::Color color) {
    return static_cast<std::uint32_t>((Byte(color.r) << 16) | (Byte(color.g) << 8) | Byte(color.b));
}

} // namespace app
