/*
 * Pins down the text of the start-up report, character by character, and checks that the timing
 * calls stay silent when no report was asked for.
 */
#include "platform/StartupTimes.hpp"

#include <gtest/gtest.h>

namespace {

using platform::startup::Format;
using platform::startup::Line;

// Times get two decimals, so 27.5 prints as 27.50. A part also shows its count in brackets, and a
// last field of true adds "beside".
TEST(StartupTimes, ReportGivesEachStepWithItsEndAndEachPartWithItsCountAndThread) {
    const std::string text = Format(
        {{"SDL_Init video, events", 16.75, 27.5}, {"present", 18.37, 101.6}},
        {{"fonts opened", 0.18, 0, 2, false}, {"first screen's art made ready", 31, 0, 1, true}});
    EXPECT_EQ(text,
              "start-up, ms: step, its time, ended at\n"
              "start-up:   SDL_Init video, events                         16.75    27.50\n"
              "start-up:   present                                        18.37   101.60\n"
              "start-up, ms: part, its time (how often), within the steps or on another "
              "thread\n"
              "start-up:   fonts opened                                    0.18 (2)\n"
              "start-up:   first screen's art made ready                  31.00 (1) beside\n");
}

TEST(StartupTimes, ReportWithoutPartsHasNoPartsHeading) {
    EXPECT_EQ(Format({{"program loaded", 9.8, 9.8}}, {}),
              "start-up, ms: step, its time, ended at\n"
              "start-up:   program loaded                                  9.80     9.80\n");
}

TEST(StartupTimes, OffUnlessAskedForAndThenCallsRecordNothing) {
    // The suite runs without the variable: every call is then a test of a flag and writes nothing.
    ASSERT_EQ(std::getenv(platform::kReportStartupVariable), nullptr);
    // Capturing starts after the ASSERT, which returns on failure and would otherwise leave stderr
    // captured.
    testing::internal::CaptureStderr();
    platform::startup::Step("a step");
    { const platform::startup::Span span("a part"); }
    // The span above has already ended with its block, so if recording were on there would be
    // something to report.
    platform::startup::Report();
    EXPECT_FALSE(platform::startup::On());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
