/*
 * Collects start-up timings in one shared record and prints them once to stderr. The first call to
 * reach Recording reads the environment variable and fixes the launch instant and the start-up
 * thread, so that thread should call first. Step then appends consecutive intervals, Span measures
 * a scope and passes it to Add, and Add sums by name. Report formats both lists and turns the flag
 * off.
 */
#include "platform/StartupTimes.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace platform::startup {
namespace {

using Clock = std::chrono::steady_clock;

// The mutex guards last, steps and parts once recording is on; launch and thread are set during
// the flag's one-time initialisation and just read afterwards.
struct Record {
    std::mutex mutex;
    Clock::time_point launch;
    Clock::time_point last;
    std::thread::id thread;
    std::vector<Line> steps;
    std::vector<Line> parts;
};

Record& TheRecord() {
    static Record record;
    return record;
}

// Read once, at the first call; steady_clock is CLOCK_MONOTONIC, the clock the launch instant
// is given on.
std::atomic<bool>& Recording() {
    static std::atomic<bool> on = [] {
        const char* asked = std::getenv(kReportStartupVariable);
        if (asked == nullptr) {
            return false;
        }
        Record& record = TheRecord();
        const Clock::time_point now = Clock::now();
        record.launch = now;
        const std::string_view text(asked);
        long long nanoseconds = 0;
        const auto [end, error] =
            std::from_chars(text.data(), text.data() + text.size(), nanoseconds);
        // The whole text must be a positive number no later than now. "12x" stops at the x, so the
        // launch stays at the current instant.
        if (error == std::errc() && end == text.data() + text.size() && nanoseconds > 0 &&
            Clock::time_point(std::chrono::nanoseconds(nanoseconds)) <= now) {
            record.launch = Clock::time_point(std::chrono::nanoseconds(nanoseconds));
        }
        record.last = record.launch;
        record.thread = std::this_thread::get_id();
        return true;
    }();
    return on;
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

bool On() {
    // Relaxed is enough because the flag publishes no data: the record is covered by its mutex and
    // the static's initialisation.
    return Recording().load(std::memory_order_relaxed);
}

void Step(std::string_view name) {
    if (!On()) {
        return;
    }
    const Clock::time_point now = Clock::now();
    Record& record = TheRecord();
    const std::scoped_lock lock(record.mutex);
    // A step from another thread would cut the running interval in two, so it is dropped and last
    // stays put.
    if (std::this_thread::get_id() != record.thread) {
        return;
    }
    // Steps ending 5 ms and 12 ms after launch are stored as (5, 5) and (7, 12).
    record.steps.push_back(
        {std::string(name), Milliseconds(now - record.last), Milliseconds(now - record.launch)});
    record.last = now;
}

void Add(std::string_view name, double seconds) {
    if (!On()) {
        return;
    }
    Record& record = TheRecord();
    const std::scoped_lock lock(record.mutex);
    const bool beside = std::this_thread::get_id() != record.thread;
    // A name timed both on and off the start-up thread gets two entries; all other threads share
    // the second.
    auto part = std::find_if(record.parts.begin(), record.parts.end(),
                             [&](const Line& l) { return l.name == name && l.beside == beside; });
    if (part == record.parts.end()) {
        record.parts.push_back({std::string(name), 0, 0, 0, beside});
        part = record.parts.end() - 1;
    }
    part->milliseconds += seconds * 1000;
    ++part->count;
}

void Report() {
    if (!On()) {
        return;
    }
    Record& record = TheRecord();
    std::string text;
    {
        const std::scoped_lock lock(record.mutex);
        // Cleared under the lock, so a second Report prints nothing. The slower write to stderr
        // happens after the lock is released.
        Recording().store(false);
        text = Format(record.steps, record.parts);
    }
    std::fputs(text.c_str(), stderr);
}

// Keeps a view of the name, so its characters must outlive the span. on_ remembers whether begun_
// was set; if recording stops meanwhile, Add drops the result.
Span::Span(std::string_view name) : name_(name), on_(On()) {
    if (on_) {
        begun_ = Clock::now();
    }
}

Span::~Span() {
    if (on_) {
        Add(name_, std::chrono::duration<double>(Clock::now() - begun_).count());
    }
}

std::string Format(const std::vector<Line>& steps, const std::vector<Line>& parts) {
    std::string text = "start-up, ms: step, its time, ended at\n";
    char line[160];
    for (const Line& step : steps) {
        std::snprintf(line, sizeof line, "start-up:   %-44s %7.2f %8.2f\n", step.name.c_str(),
                      step.milliseconds, step.at);
        text += line;
    }
    if (!parts.empty()) {
        text += "start-up, ms: part, its time (how often), within the steps or on another thread\n";
    }
    for (const Line& part : parts) {
        std::snprintf(line, sizeof line, "start-up:   %-44s %7.2f (%d)%s\n", part.name.c_str(),
                      part.milliseconds, part.count, part.beside ? " beside" : "");
        text += line;
    }
    return text;
}

} // namespace platform::startup
