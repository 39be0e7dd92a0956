/*
 * Checks how the program's arguments become a CommandLine, and which arguments are turned down.
 * One test parses accepted lists and compares the fields, including those left at their defaults.
 * The other runs a table of bad lists and expects std::invalid_argument with a fitting message.
 * Parsing works on a plain vector of strings without the program's name, so no process is started.
 */
#include "program/CommandLine.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, ReadsEveryOption) {
    const app::CommandLine o =
        app::ParseCommandLine({"--headless", "--script", "-", "--data-dir", "/tmp/d", "--seed",
                               "42", "--ad-game-id", "7654321"});
    EXPECT_TRUE(o.headless);
    // A lone dash is accepted as the option's value, not taken for another option.
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.adGameId, "7654321");
    const app::CommandLine window = app::ParseCommandLine({"--windowed", "--font", "/f.ttf"});
    // The field is optional, and an empty optional does not equal false, so this holds only if
    // --windowed really set it.
    EXPECT_EQ(window.fullscreen, false);
    EXPECT_EQ(window.font, "/f.ttf");

    const app::CommandLine shot = app::ParseCommandLine({"--screenshot", "x.png", "--frames", "3"});
    EXPECT_EQ(shot.screenshot, "x.png");
    EXPECT_EQ(shot.frames, 3);
    EXPECT_FALSE(shot.fullscreen.has_value()) << "neither flag: the window's last state";
    EXPECT_FALSE(shot.adGameId.has_value()) << "none given: the test identifier";
    // Compared with an optional holding an empty string: had the parser treated the empty value as
    // not given, the result would be nullopt and differ.
    EXPECT_EQ(app::ParseCommandLine({"--ad-game-id", ""}).adGameId, std::optional<std::string>(""))
        << "an empty one is kept, for the ad service to refuse";

    const app::CommandLine host =
        app::ParseCommandLine({"--host", "--port", "5000", "--code", "acde-3467"});
    EXPECT_TRUE(host.host);
    EXPECT_EQ(host.port, 5000);
    // The code is stored without its dash and in capitals: acde-3467 becomes ACDE3467.
    EXPECT_EQ(host.code, "ACDE3467");
    const app::CommandLine join =
        app::ParseCommandLine({"--join", "192.168.1.5:5000", "--code", "ACDE3467"});
    EXPECT_EQ(join.join, "192.168.1.5:5000");
    // The 5000 in the join address stays in that string; without --port this field keeps its
    // default.
    EXPECT_EQ(join.port, 47800);
    // Alone, --port is where the on-screen HOST A MATCH listens.
    EXPECT_EQ(app::ParseCommandLine({"--port", "5001"}).port, 5001);

    // --frames counts where something counts frames: a screenshot's, or a headless autoplay's.
    for (const Args& args : {Args{"--headless", "--autoplay", "--frames", "5"},
                             Args{"--autoplay", "--screenshot", "x.png", "--frames", "5"},
                             Args{"--screenshot", "x.png", "--frames", "5", "--font", "/f.ttf"}}) {
        // The first two arguments are enough to tell the three lists apart in a failure, and each
        // list has at least two.
        SCOPED_TRACE(args.front() + " " + args[1]);
        EXPECT_EQ(app::ParseCommandLine(args).frames, 5);
    }
}

// Each is refused with a reason naming what is wrong; main prints it with the usage line and
// exits with status 2.
TEST(CommandLine, RefusesWhatItCannotRun) {
    const struct {
        Args args;
        // A part of the expected message, not all of it: the case for 65536 leaves out the
        // bracketed note about port 0 that the case for -1 spells out.
        const char* reason;
    } cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "x"}, "--seed takes a whole number"},
        {{"--seed", "-1"}, "--seed takes a whole number"},
        {{"--frames", "0"}, "--frames takes a number above 0"},
        {{"--headless"}, "--headless needs --script FILE or --autoplay"},
        {{"--script", "a.rps"}, "--script goes with --headless"},
        {{"--screenshot", "x.png"}, "--screenshot needs --frames N"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--host"}, "--host needs --code CODE"},
        {{"--join", "a", "--code", "ACDE3467", "--host"}, "--host and --join cannot go together"},
        {{"--code", "ACDE3467"}, "--code goes with --host or --join"},
        {{"--code", "ACDE346O"}, "--code takes a join code of 8 letters and digits"},
        {{"--port", "-1"}, "--port takes a UDP port from 0 to 65535 (0: one the system picks)"},
        {{"--port", "65536"}, "--port takes a UDP port from 0 to 65535"},
        {{"--join", "a", "--code", "ACDE3467", "--port", "9"}, "--port goes with --host"},
        // Combinations a run would pass over without a word.
        {{"--headless", "--script", "a.rps", "--screenshot", "x.png", "--frames", "3"},
         "--screenshot goes with the window; a headless run draws nothing"},
        {{"--headless", "--autoplay", "--fullscreen"}, "--fullscreen goes with the window"},
        {{"--windowed", "--headless", "--script", "-"}, "--windowed goes with the window"},
        {{"--headless", "--script", "-", "--font", "/f.ttf"}, "--font goes with the window"},
        {{"--headless", "--script", "a.rps", "--autoplay"},
         "--autoplay and --script cannot go together"},
        {{"--headless", "--script", "a.rps", "--frames", "3"},
         "--frames goes with --screenshot FILE, or with --headless --autoplay"},
        {{"--frames", "3"}, "--frames goes with --screenshot FILE"},
        {{"--autoplay", "--frames", "3"}, "--frames goes with --screenshot FILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        try {
            app::ParseCommandLine(c.args);
            // Reached only when parsing returned normally. It marks the test failed without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            // Searches for the reason anywhere in the message and prints the whole message on a
            // mismatch. An exception not derived from std::invalid_argument is not caught here and
            // ends the test at that case.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

} // namespace
