// The runner's script reader on arbitrary text, against the whole game on the headless engine.
// A script may fail (ScriptError); nothing else may escape, crash or trip a sanitizer.
#include "content/Scenes.hpp"
#include "platform/Engine.hpp"
#include "platform/Error.hpp"
#include "program/Wiring.hpp"
#include "runner/Runner.hpp"

#include <charconv>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Keeps the files in memory, so that no input leaves state for the next one and no fsync slows
// the run down.
class MemoryFiles : public platform::Files {
public:
    MemoryFiles() : Files("/fuzz") {}

    bool Exists(const std::string& path) const override { return files_.contains(path); }

    std::vector<std::uint8_t> ReadAll(const std::string& path,
                                      std::size_t maxBytes) const override {
        const auto it = files_.find(path);
        if (it == files_.end()) {
            throw platform::Error(path + ": cannot open for reading: no such file");
        }
        if (it->second.size() > maxBytes) {
            throw platform::Error(path + ": cannot read: longer than the bound");
        }
        return it->second;
    }

    void ReplaceAtomically(const std::string& path, std::span<const std::uint8_t> bytes) override {
        files_[path].assign(bytes.begin(), bytes.end());
    }

    std::string KeepAside(const std::string& path) override {
        const std::string aside = path + ".damaged";
        files_[aside] = ReadAll(path, SIZE_MAX);
        files_.erase(path);
        return aside;
    }

private:
    std::map<std::string, std::vector<std::uint8_t>> files_;
};

class QuietLog : public platform::Log {
public:
    void Line(std::string_view) override {}
};

// The most frames a script may ask for. The runner plays whatever it is told (an `until` with
// an infinite or NaN limit never ends), so inputs beyond this are skipped rather than timed out.
constexpr double kFrameBudget = 3000;
constexpr double kFramesPerSecond = 60;
constexpr double kDefaultUntilSeconds = 60;

template <class T> bool ParseWord(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// The frames the script would run, read the way Runner::Run reads it; a line the runner would
// reject costs nothing, since the script ends there.
double FramesAsked(const std::string& script) {
    std::istringstream in(script);
    double frames = 0;
    for (std::string line; std::getline(in, line);) {
        if (const auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        std::string command;
        std::string first;
        std::string second;
        words >> command >> first >> second;
        if (command == "frames") {
            int count = 0;
            if (ParseWord(first, count) && count > 0) {
                frames += count;
            }
        } else if (command == "until") {
            float seconds = static_cast<float>(kDefaultUntilSeconds);
            if (!second.empty() && !ParseWord(second, seconds)) {
                continue;
            }
            if (!(seconds <= kFrameBudget / kFramesPerSecond)) {
                return kFrameBudget + 1;
            }
            frames += static_cast<double>(seconds) * kFramesPerSecond + 1;
        } else if (command == "press") {
            frames += 1;
        }
        if (frames > kFrameBudget) {
            return frames;
        }
    }
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    if (FramesAsked(script) > kFrameBudget) {
        return -1; // not added to the corpus
    }

    platform::EngineServices services;
    services.log = std::make_unique<QuietLog>();
    services.files = std::make_unique<MemoryFiles>();
    services.preferences = std::make_unique<platform::Preferences>(
        *services.files, *services.log, services.files->PersistentDataPath() + "/preferences.json");
    auto audio = std::make_unique<platform::HeadlessAudio>();
    platform::HeadlessAudio& played = *audio;
    services.audio = std::move(audio);
    services.random = std::make_unique<platform::Random>(1);

    platform::Engine engine(content::Scenes(), std::move(services));
    engine.Start();
    std::ostringstream out;
    app::Runner runner(engine, played, out, app::GameInputNames());
    std::istringstream in(script);
    try {
        runner.Run(in);
    } catch (const app::ScriptError&) {
        // A script that fails is an ordinary outcome.
    }
    return 0;
}
