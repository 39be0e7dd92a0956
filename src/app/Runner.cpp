/*
 * Interprets a text script line by line and drives the engine with it. Run strips comments and
 * hands the rest to Execute, which splits the line into words, checks their number and values, and
 * then advances frames, presses buttons, waits for a scene or writes the state. Each line finishes
 * before the next one is read. Failures travel as exceptions, and Run adds the line number to
 * them.
 */
#include "app/Runner.hpp"

#include "app/Pressable.hpp"
#include "app/StateDump.hpp"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ostream>
#include <sstream>
#include <thread>

namespace app {

Runner::Runner(platform::Engine& engine, platform::HeadlessAudio& audio, std::ostream& out)
    : engine_(engine), audio_(audio), out_(out) {}

namespace {

// Splits on runs of whitespace, so indentation does not matter. A blank line gives an empty list,
// which Execute treats as nothing to do. There is no quoting: an argument cannot contain a space.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

// The whole word must be the number. For "12x" from_chars succeeds with 12 but stops at the x, so
// the test of ptr against end refuses it; a value outside T's range comes back as an error code.
template <class T> T Parse(const std::string& text, const char* what) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        throw std::runtime_error(std::string(what) + " must be a number, not \"" + text + "\"");
    }
    return value;
}

} // namespace

void Runner::Execute(const std::string& line) {
    const auto words = Words(line);
    if (words.empty()) {
        return;
    }
    const std::string& command = words[0];
    auto arity = [&](std::size_t least, std::size_t most) {
        // words[0] is the command, so "frames 10 0.5" has size 3 and two arguments. Empty lists
        // have already returned, so the unsigned subtraction cannot wrap.
        if (words.size() - 1 < least || words.size() - 1 > most) {
            throw std::runtime_error("\"" + command + "\" takes " + std::to_string(least) +
                                     (least == most ? "" : " to " + std::to_string(most)) +
                                     " arguments");
        }
    };
    if (command == "frames") {
        arity(1, 2);
        const int n = Parse<int>(words[1], "the frame count");
        const float dt = words.size() > 2 ? Parse<float>(words[2], "the frame time") : kFrame;
        // Written as !(dt >= 0) because from_chars accepts "nan", and dt < 0 would let it through.
        if (n < 0 || !(dt >= 0)) {
            throw std::runtime_error("frames needs a count and a frame time of at least 0");
        }
        for (int i = 0; i < n; ++i) {
            engine_.Frame(dt);
        }
    } else if (command == "realtime") {
        // Frames at the pace of the clock on the wall, for an online duel's other computer to
        // catch up: it plays at its own speed, not at this runner's.
        arity(1, 1);
        const int n = Parse<int>(words[1], "the frame count");
        if (n < 0 || n > 60 * 60) {
            throw std::runtime_error("realtime takes 0 to 3600 frames");
        }
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) {
            // Deadlines build on the starting time, so small delays do not add up. After a slow
            // frame sleep_until returns at once and the following frames catch up.
            next += std::chrono::microseconds(16667);
            engine_.Frame(kFrame);
            std::this_thread::sleep_until(next);
        }
    } else if (command == "press" && words.size() == 2 && words[1] == kAdClose) {
        if (!CloseAdvertisement(engine_)) {
            throw std::runtime_error("no advertisement is showing");
        }
        engine_.Frame(kFrame);
    } else if (command == "press") {
        arity(1, 2);
        platform::Button* found = PressableButton(engine_, words[1]);
        // The second lookup only picks the message: it tells a button that exists but cannot be
        // pressed now from a name without a button.
        if (found == nullptr) {
            const platform::Object* named = engine_.Find(words[1]);
            throw std::runtime_error(named != nullptr &&
                                             named->GetComponent<platform::Button>() != nullptr
                                         ? "the button \"" + words[1] + "\" is not active"
                                         : "there is no button named \"" + words[1] +
                                               "\" in scene \"" + engine_.activeScene() + "\"");
        }
        engine_.Click(*found, words.size() > 2 ? std::optional(words[2]) : std::nullopt);
        engine_.Frame(kFrame);
    } else if (command == "until") {
        arity(1, 2);
        // Checked first, since a misspelt scene would otherwise run frames until the limit before
        // failing.
        if (!engine_.HasScene(words[1])) {
            throw std::runtime_error("there is no scene named \"" + words[1] + "\"");
        }
        const float limit = words.size() > 2 ? Parse<float>(words[2], "the time limit") : 60.0f;
        // NaN would never run out and would wait for ever.
        if (!(limit >= 0) || std::isinf(limit)) {
            throw std::runtime_error("until needs a time limit of at least 0 seconds");
        }
        double waited = 0;
        // A scene that is already active costs no frames. With a limit of 0 one frame still runs,
        // because 0 > 0 is false; the next test, at 1/60 s, throws.
        while (engine_.activeScene() != words[1]) {
            if (waited > static_cast<double>(limit)) {
                throw std::runtime_error("scene \"" + words[1] + "\" not reached within " +
                                         (words.size() > 2 ? words[2] : "60") + " s");
            }
            engine_.Frame(kFrame);
            waited += static_cast<double>(kFrame);
        }
    } else if (command == "dump") {
        arity(0, 0);
        // Flushed, so that a watcher (a test of two computers) sees each dump as it comes.
        out_ << DumpStateAndCues(engine_, audio_).dump() << std::endl;
    } else {
        throw std::runtime_error("unknown command \"" + command + "\"");
    }
}

void Runner::Run(std::istream& script) {
    std::string line;
    // Blank and comment-only lines are counted too, so the number in a ScriptError matches the
    // script as an editor shows it.
    for (int number = 1; std::getline(script, line); ++number) {
        if (const auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        try {
            Execute(line);
        } catch (const std::exception& e) {
            throw ScriptError(number, e.what());
        }
    }
}

} // namespace app
