/*
 * Measures how long the start took, from a launch instant passed in the environment to the first
 * call of ReportFirstFrame, and prints it to stderr.
 */
#include "window/FirstFrame.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace app {

std::optional<double> MillisecondsSinceLaunch(std::string_view launchNanoseconds,
                                              long long nowNanoseconds) {
    long long launch = 0;
    const char* end = launchNanoseconds.data() + launchNanoseconds.size();
    const auto [ptr, ec] = std::from_chars(launchNanoseconds.data(), end, launch);
    // The whole text has to be digits: "12x" stops before the end, and an empty text fails to
    // parse.
    if (ec != std::errc() || ptr != end || launch < 0 || launch > nowNanoseconds) {
        return std::nullopt;
    }
    // Nanoseconds to milliseconds: a launch at 5000000 and a now of 21500000 give 16.5.
    return static_cast<double>(nowNanoseconds - launch) / 1e6;
}

void ReportFirstFrame() {
    // Called after every present: only the first call may look at the environment.
    static bool reported = false;
    if (reported) {
        return;
    }
    // Set before the variable is looked up, so an unset one also ends the matter.
    reported = true;
    const char* launch = std::getenv(kReportFirstFrameVariable);
    if (launch == nullptr) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long nanoseconds = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    if (const auto ms = MillisecondsSinceLaunch(launch, nanoseconds)) {
        std::fprintf(stderr, "first frame after %.1f ms\n", *ms);
    }
}

} // namespace app
