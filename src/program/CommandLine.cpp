/*
 * Turns the program's arguments into a CommandLine in two passes. The loop reads the words from
 * left to right, checking each value by itself as it is stored; the checks after it judge the
 * combination, so the order of the options doesn't matter to them. The first problem found throws
 * std::invalid_argument, and no half-filled result gets out. An option given twice keeps its last
 * value.
 */
#include "program/CommandLine.hpp"

#include "online/JoinCode.hpp"

#include <charconv>
#include <stdexcept>

namespace app {

namespace {

// The whole text must be the number: from_chars stops at the first character it can't use, so
// "12x" leaves ptr short of end and is refused. It skips no leading space and takes no plus sign,
// takes a minus only for signed types, and reports a value too large for T through ec.
template <class T> T Number(const std::string& option, const std::string& text) {
    T value{};
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) {
        throw std::invalid_argument(option + " takes a whole number, not \"" + text + "\"");
    }
    return value;
}

} // namespace

std::string CommandLineUsage() {
    return "usage: rps-duel [--data-dir DIR] [--seed N] [--fullscreen | --windowed] [--font FILE]\n"
           "                [--ad-game-id ID] [--port N] [--autoplay] [--screenshot FILE --frames "
           "N]\n"
           "       rps-duel --headless [--data-dir DIR] [--seed N] (--script FILE | --autoplay "
           "[--frames N])\n"
           "       rps-duel [--headless ...] --host [--port N] --code CODE\n"
           "       rps-duel [--headless ...] --join ADDR[:PORT] --code CODE\n"
           "       rps-duel --help | --version\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine o;
    bool portGiven = false;
    // The window's own options, as given, for a headless run to refuse by name.
    std::string windowOption;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the value, so the loop's own increment then moves past it. The next word is
        // taken whatever it looks like: "--script --headless" names a script called "--headless".
        // The reference a was bound before the step and still names the option.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) {
                throw std::invalid_argument(a + " needs a value");
            }
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            o.script = value();
        } else if (a == "--data-dir") {
            o.dataDir = value();
            if (o.dataDir.empty()) {
                throw std::invalid_argument("--data-dir needs a folder");
            }
        } else if (a == "--seed") {
            // Read as unsigned 64-bit, so "-1" is refused, not wrapped to a huge seed.
            o.seed = Number<std::uint64_t>(a, value());
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
            windowOption = a;
        } else if (a == "--windowed") {
            o.fullscreen = false;
            windowOption = a;
        } else if (a == "--font") {
            o.font = value();
            windowOption = a;
        } else if (a == "--screenshot") {
            o.screenshot = value();
            windowOption = a;
        } else if (a == "--frames") {
            o.frames = Number<int>(a, value());
            if (o.frames <= 0) {
                throw std::invalid_argument("--frames takes a number above 0");
            }
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--ad-game-id") {
            o.adGameId = value();
        } else if (a == "--host") {
            o.host = true;
        } else if (a == "--join") {
            o.join = value();
            if (o.join.empty()) {
                throw std::invalid_argument("--join needs an address");
            }
        } else if (a == "--port") {
            // Read as an int first, so that 70000 reaches the range check; it is narrowed to 16
            // bits only once it is known to fit.
            const int port = Number<int>(a, value());
            if (port < 0 || port > 65535) {
                throw std::invalid_argument(
                    "--port takes a UDP port from 0 to 65535 (0: one the system picks)");
            }
            o.port = static_cast<std::uint16_t>(port);
            // The port has a default, so its value can't tell whether the option was given; the
            // check against --join needs to know.
            portGiven = true;
        } else if (a == "--code") {
            const std::string& typed = value();
            const auto code = online::NormaliseJoinCode(typed);
            if (!code) {
                throw std::invalid_argument("--code takes a join code of 8 letters and digits, "
                                            "not \"" +
                                            typed + "\"");
            }
            // The normalised form is kept, not the typed one, so later code sees a single
            // spelling.
            o.code = *code;
        } else {
            throw std::invalid_argument("unknown option \"" + a + "\"");
        }
    }
    // An empty script name counts as none given, here and in the checks below.
    if (o.headless && o.script.empty() && !o.autoplay) {
        throw std::invalid_argument("--headless needs --script FILE or --autoplay");
    }
    if (!o.script.empty() && !o.headless) {
        throw std::invalid_argument("--script goes with --headless");
    }
    if (o.host && !o.join.empty()) {
        throw std::invalid_argument("--host and --join cannot go together");
    }
    // Host and join together were refused just above, so at most one holds here and the message
    // names the right option.
    if ((o.host || !o.join.empty()) && o.code.empty()) {
        throw std::invalid_argument(o.host ? "--host needs --code CODE"
                                           : "--join needs --code CODE");
    }
    if (!o.code.empty() && !o.host && o.join.empty()) {
        throw std::invalid_argument("--code goes with --host or --join");
    }
    // Without --host the port is the one HOST A MATCH listens on.
    if (portGiven && !o.join.empty()) {
        throw std::invalid_argument("--port goes with --host; a joiner gives ADDR:PORT");
    }
    // Zero can only mean that --frames was not given, as the loop refuses 0 and below.
    if (!o.screenshot.empty() && o.frames == 0) {
        throw std::invalid_argument("--screenshot needs --frames N");
    }
    // What a run would pass over without a word is refused, so nobody waits for a picture or a
    // limit that never comes.
    if (o.headless && !windowOption.empty()) {
        // Names the last window option given: after "--font F --windowed" the message speaks of
        // --windowed.
        throw std::invalid_argument(windowOption +
                                    " goes with the window; a headless run draws nothing");
    }
    if (o.autoplay && !o.script.empty()) {
        throw std::invalid_argument("--autoplay and --script cannot go together");
    }
    // By now --screenshot implies a windowed run with a frame count, so what is left to refuse is
    // a count that nothing would use, such as "--frames 100" alone or with --script.
    if (o.frames > 0 && o.screenshot.empty() && !(o.headless && o.autoplay)) {
        throw std::invalid_argument(
            "--frames goes with --screenshot FILE, or with --headless --autoplay");
    }
    return o;
}

} // namespace app
