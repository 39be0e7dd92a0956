/*
 * Works out how long the program took from launch to its first frame, given the launch instant in
 * an environment variable as CLOCK_MONOTONIC nanoseconds, and prints it to stderr once.
 */
#include "app/FirstFrame.hpp"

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
    // The whole text must be one number, so "12x" and an empty text give nullopt, as does a launch
    // later than now. Launch 1000000 with now 3500000 gives 2.5.
    if (ec != std::errc() || ptr != end || launch < 0 || launch > nowNanoseconds) {
        return std::nullopt;
    }
    return static_cast<double>(nowNanoseconds - launch) / 1e6;
}

void ReportFirstFrame() {
    static bool reported = false;
    const char* launch = std::getenv(kReportFirstFrameVariable);
    if (reported || launch == nullptr) {
        return;
    }
    // Set before parsing, so a malformed value is not tried again on later frames.
    reported = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long nanoseconds = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    if (const auto ms = MillisecondsSinceLaunch(launch, nanoseconds)) {
        std::fprintf(stderr, "first frame after %.1f ms\n", *ms);
    }
}

} // namespace app
