#pragma once

namespace app {

// The variable a frame-time measurement sets to a file name: every present is then written to
// that file as one line "FRAME NANOSECONDS", the loop's frame number and the CLOCK_MONOTONIC
// instant the present returned. The game and the empty program it is measured against both
// write it here, so both figures are taken the same way.
inline constexpr const char* kReportPresentsVariable = "RPS_REPORT_PRESENTS";

// With the variable set, adds the present that has just returned in loop frame `frame`; a file
// that cannot be opened turns the report off with one line on stderr.
void ReportPresent(long long frame);

} // namespace app
