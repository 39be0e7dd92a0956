/*
 * Plays a script against the engine one line at a time. Run strips the comment and hands the line
 * to Execute, which splits it into words, checks them, and then queues SDL events, acts on the
 * engine directly or plays frames. Frames go through Frame, which first hands the queued events to
 * the input layer, so a click, key or focus line has no effect until a later line runs a frame.
 * Failures are thrown as exceptions, and Run adds the line number. Once the stop callback has said
 * yes, stopped_ stays set and ends both the frame loops and Run.
 */
#include "runner/Runner.hpp"

#include "input/CloseAdvertisement.hpp"
#include "input/DisplayedFrame.hpp"
#include "input/Pressable.hpp"
#include "look/Layout.hpp"
#include "runner/StateDump.hpp"

#include <charconv>
#include <chrono>
#include <ostream>
#include <sstream>
#include <thread>
#include <utility>

namespace app {

// The cast gives null when the ad service is no OverlayProvider, and that null is passed on to the
// input layer as it is. Engine, audio and stream are kept by reference and must outlive the
// runner.
Runner::Runner(platform::Engine& engine, platform::HeadlessAudio& audio, std::ostream& out,
               InputNames names, std::function<bool()> stop)
    : engine_(engine), audio_(audio), out_(out), stop_(std::move(stop)),
      overlay_(dynamic_cast<OverlayProvider*>(&engine.ads())), input_(std::move(names)) {}

bool Runner::Frame(float dt) {
    // Once stopped_ is set, stop_ is not asked again. An empty stop_ is tested first, because
    // calling it would throw.
    stopped_ = stopped_ || (stop_ && stop_());
    if (!stopped_) {
        // The queue is emptied before the first event is handled, so no event is handed over
        // twice, even if handling one throws.
        for (const SDL_Event& event : std::exchange(queued_, {})) {
            input_.Handle(event, engine_, overlay_);
        }
        RunDisplayedFrame(engine_, input_, dt);
    }
    return !stopped_;
}

namespace {

// Splits at runs of whitespace. A blank line gives no words, and there is no quoting, so an
// argument cannot hold a space.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

// The whole text must be used up: as an int, "1.5" stops at the point and is refused, as is a
// number too large for T. For floats "nan" and "inf" do parse, so callers must check the range
// themselves.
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

// Reads words[1] and words[2] unchecked, so the caller must have checked the arity. A refused
// point throws before anything is queued.
void Runner::QueuePointer(Uint32 type, const std::vector<std::string>& words) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    const auto x = Parse<float>(words[1], "x");
    const auto y = Parse<float>(words[2], "y");
    // Written as a negated range, so that NaN fails too.
    if (!(x >= 0 && x < platform::kCanvasWidth && y >= 0 && y < platform::kCanvasHeight)) {
        throw std::runtime_error("the point " + words[1] + " " + words[2] +
                                 " is off the 1280 x 720 canvas");
    }
    // The fraction is cut off, which keeps the point on the canvas: 1279.9 becomes 1279.
    event.button.x = static_cast<Sint32>(x);
    event.button.y = static_cast<Sint32>(y);
    queued_.push_back(event);
}

void Runner::QueueKey(Uint32 type, const std::string& name) {
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) {
        throw std::runtime_error("there is no key named \"" + name + "\"");
    }
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    queued_.push_back(event);
}

void Runner::RefuseBehindAdvertisement(const std::string& what) const {
    if (engine_.heldByAdvertisement()) {
        throw std::runtime_error("an advertisement is showing: " + what +
                                 " would wait behind it; press AdClose first");
    }
}

// Arguments are checked before the command acts, so a badly worded line changes nothing; `until`
// can still fail after it has run frames.
void Runner::Execute(const std::string& line) {
    const auto words = Words(line);
    if (words.empty()) {
        return;
    }
    const std::string& command = words[0];
    // An empty line has returned already, so words.size() - 1 cannot wrap around.
    auto arity = [&](std::size_t least, std::size_t most) {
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
        // Written so that NaN fails too; an endless frame would make every timer endless.
        if (n < 0 || !(dt >= 0 && dt <= kLongestFrame)) {
            throw std::runtime_error(
                "frames needs a count and a frame time of at least 0 and at most 10 seconds");
        }
        // The frame runs in the loop's condition, so a stop ends the loop at once and a count of 0
        // plays nothing.
        for (int i = 0; i < n && Frame(dt); ++i) {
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
        for (int i = 0; i < n && Frame(kFrame); ++i) {
            // Deadlines count from one start, so a late frame does not delay the rest: if the
            // first takes 20 ms, the second is still due at 33.334 ms.
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    } else if (command == "press" && words.size() == 2 && words[1] == kAdClose) {
        if (!CloseAdvertisement(engine_)) {
            throw std::runtime_error("no advertisement is showing");
        }
        Frame(kFrame);
    } else if (command == "press") {
        arity(1, 2);
        RefuseBehindAdvertisement("pressing \"" + words[1] + "\"");
        platform::Button* found = PressableButton(engine_, words[1]);
        if (found == nullptr) {
            // This second lookup only picks the message, telling an inactive button from a name
            // that has none.
            const platform::Object* named = engine_.Find(words[1]);
            throw std::runtime_error(named != nullptr &&
                                             named->GetComponent<platform::Button>() != nullptr
                                         ? "the button \"" + words[1] + "\" is not active"
                                         : "there is no button named \"" + words[1] +
                                               "\" in scene \"" + engine_.activeScene() + "\"");
        }
        // An empty answer means the argument is accepted; anything else is the reason it is not,
        // thrown before the click happens.
        if (words.size() > 2 && found->checkArgument) {
            if (const std::string wrong = found->checkArgument(words[2]); !wrong.empty()) {
                throw std::runtime_error("press " + words[1] + ": \"" + words[2] +
                                         "\" is not an argument its command takes: " + wrong);
            }
        }
        // Click is called ahead of events queued by earlier lines, which reach the input layer
        // only in the Frame after it.
        engine_.Click(*found, words.size() > 2 ? std::optional(words[2]) : std::nullopt);
        Frame(kFrame);
    } else if (command == "until") {
        arity(1, 2);
        if (!engine_.HasScene(words[1])) {
            throw std::runtime_error("there is no scene named \"" + words[1] + "\"");
        }
        const float limit = words.size() > 2 ? Parse<float>(words[2], "the time limit") : 60.0f;
        // NaN, infinity or 1e38 would never run out and would wait for ever.
        if (!(limit >= 0 && limit <= kLongestWait)) {
            throw std::runtime_error(
                "until needs a time limit of at least 0 seconds and at most 3600");
        }
        RefuseBehindAdvertisement("waiting for \"" + words[1] + "\"");
        double waited = 0;
        while (engine_.activeScene() != words[1]) {
            // Tested before each frame, with ">", so a limit of 0 still allows one frame.
            if (waited > static_cast<double>(limit)) {
                throw std::runtime_error("scene \"" + words[1] + "\" not reached within " +
                                         (words.size() > 2 ? words[2] : "60") + " s");
            }
            const std::uint64_t before = engine_.frameCount();
            if (!Frame(kFrame)) {
                return;
            }
            // Asked before the message is put together: this runs every frame of the wait.
            if (engine_.heldByAdvertisement()) {
                RefuseBehindAdvertisement("waiting for \"" + words[1] + "\"");
            }
            // Counts engine frames, not displayed ones: when fast-forward runs four in one
            // displayed frame, 4/60 s is added.
            waited +=
                static_cast<double>(kFrame) * static_cast<double>(engine_.frameCount() - before);
        }
    } else if (command == "click" || command == "down" || command == "up") {
        arity(2, 2);
        // `click` passes both tests, so its press and release are queued in that order and handled
        // before the same frame.
        if (command != "up") {
            QueuePointer(SDL_MOUSEBUTTONDOWN, words);
        }
        if (command != "down") {
            QueuePointer(SDL_MOUSEBUTTONUP, words);
        }
    } else if (command == "key" || command == "keydown" || command == "keyup") {
        arity(1, 1);
        if (command != "keyup") {
            QueueKey(SDL_KEYDOWN, words[1]);
        }
        if (command != "keydown") {
            QueueKey(SDL_KEYUP, words[1]);
        }
    } else if (command == "focus") {
        arity(1, 1);
        if (words[1] != "lost" && words[1] != "gained") {
            throw std::runtime_error(R"(focus is "lost" or "gained", not ")" + words[1] + "\"");
        }
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(words[1] == "lost" ? SDL_WINDOWEVENT_FOCUS_LOST
                                                                   : SDL_WINDOWEVENT_FOCUS_GAINED);
        queued_.push_back(event);
    } else if (command == "dump") {
        arity(0, 0);
        nlohmann::ordered_json dump = DumpStateAndCues(engine_, audio_);
        const platform::Button* focus = input_.focus();
        // These three come from the input layer, which DumpState has no access to. Focus is null
        // when no button has it.
        dump["focus"] = focus != nullptr ? nlohmann::ordered_json(focus->object().name())
                                         : nlohmann::ordered_json(nullptr);
        dump["inputHeldBack"] = input_.HoldingBack(engine_);
        dump["fastForward"] = input_.FastForwarding(engine_);
        // Flushed, so that a program reading the dumps through a pipe (a test of two computers,
        // say) has each as it comes.
        out_ << dump.dump() << std::endl;
    } else {
        throw std::runtime_error("unknown command \"" + command + "\"");
    }
}

void Runner::Run(std::istream& script) {
    std::string line;
    for (int number = 1; !stopped_ && std::getline(script, line); ++number) {
        // The first '#' cuts the line wherever it stands, even inside a word: "press A#2" runs as
        // "press A".
        if (const auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        try {
            Execute(line);
        } catch (const std::exception& e) {
            throw ScriptError(number, e.what());
        }
        // Asked only between lines, so a `frames` line during which the game asks to quit still
        // plays its full count.
        if (engine_.quitRequested()) {
            return;
        }
    }
}

} // namespace app
