#pragma once

#include <cmath>

namespace platform {

// The engine clock as a timeline kept in single precision reads it. Such a timeline takes its
// epoch once, at its start, and then reads the clock as a float of seconds since that epoch.
// The epoch is a whole number of kFloatClockEpoch seconds: 0 for the first 4096 s of a session,
// where the float is the clock itself rounded as it always was (so the timelines' frame-by-frame
// outcomes stay as they were), and later the step at or before the start, so that the float
// never holds more than a few thousand seconds and keeps steps far below a frame's length.
inline constexpr double kFloatClockEpoch = 4096;

inline double FloatClockEpoch(double time) {
    return std::floor(time / kFloatClockEpoch) * kFloatClockEpoch;
}

inline float FloatClock(double time, double epoch) {
    return static_cast<float>(time - epoch);
}

} // namespace platform
