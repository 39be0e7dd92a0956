#pragma once

#include <optional>
#include <string_view>

namespace app {

// The variable a start-up measurement sets to its launch instant: CLOCK_MONOTONIC nanoseconds,
// as Python's time.monotonic_ns() gives them. The game and the empty program it is measured
// against both read it here, so both figures are taken the same way.
inline constexpr const char* kReportFirstFrameVariable = "RPS_REPORT_FIRST_FRAME";

// Milliseconds from the launch instant `launchNanoseconds` (decimal digits) to `nowNanoseconds`;
// nothing when the text is not a whole number or lies in the future.
std::optional<double> MillisecondsSinceLaunch(std::string_view launchNanoseconds,
                                              long long nowNanoseconds);

// With the variable set, writes "first frame after N ms" to stderr, once per process: called
// when the first frame is on screen (presented) or, for a screenshot, read back.
void ReportFirstFrame();

} // namespace app
