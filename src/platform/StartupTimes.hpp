#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The variable that asks for the start-up's breakdown on stderr at the first present: any value
// counts from the program's entry; the launch instant in CLOCK_MONOTONIC nanoseconds (as
// RPS_REPORT_FIRST_FRAME takes it) counts from there, so that loading the program shows too.
inline constexpr const char* kReportStartupVariable = "RPS_REPORT_STARTUP";

// Where the time from launch to the first present goes: the steps taken one after another on the
// start-up's thread, and the parts timed within them (and on other threads) added up by name.
// Unless the variable is set nothing is recorded, and each call costs one test of a flag; after
// the report, nothing more is.
namespace startup {

// Whether a breakdown is being recorded.
bool On();
// Ends the current step on the start-up's thread (the thread of the first call) under `name`:
// its time runs from the step before (or the launch).
void Step(std::string_view name);
// Adds `seconds` and one more time to the part `name`, from any thread.
void Add(std::string_view name, double seconds);
// Writes the breakdown, up to now, and stops recording; nothing when it is off or written.
void Report();

// Times its own life into a part (Add), when recording.
class Span {
public:
    explicit Span(std::string_view name);
    ~Span();
    Span(const Span&) = delete;
    Span& operator=(const Span&) = delete;

private:
    std::string_view name_;
    std::chrono::steady_clock::time_point begun_;
    bool on_ = false;
};

// One line of the breakdown, for tests and the report.
struct Line {
    std::string name;
    double milliseconds = 0;
    // Steps: when it ended, from the launch. Parts: how often it was timed; whether it was
    // timed only on the start-up's thread.
    double at = 0;
    int count = 0;
    bool beside = false;
};
// The report's text for steps and parts as recorded (steps first, then the parts).
std::string Format(const std::vector<Line>& steps, const std::vector<Line>& parts);

} // namespace startup
} // namespace platform
