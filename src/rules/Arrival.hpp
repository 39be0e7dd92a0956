#pragma once

namespace rules {

// The fighters' arrival test, for the game's judgement and the picture alike: the
// single-precision distance, widened, passes at or below the double 0.2, so a distance of
// exactly 0.2f (0.20000000298...) does not pass.
constexpr bool Arrived(float distance) {
    return static_cast<double>(distance) <= 0.2;
}

} // namespace rules
