#pragma once

#include "TempDir.hpp"
#include "audio/Sound.hpp"
#include "content/Services.hpp"
#include "input/Pressable.hpp"
#include "platform/Engine.hpp"
#include "program/CommandLine.hpp"
#include "program/Wiring.hpp"
#include "stats/PlayerData.hpp"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

// What the game's tests share: a private data folder, a world of the game's services on the
// headless backend, and ways to poke at its scenes.
namespace rpstest {

inline constexpr float kFrame = 1.0f / 60.0f;

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Hands out the given draws first, so a test knows the computer's hands; then draws for real.
class ScriptedRandom : public platform::Random {
public:
    explicit ScriptedRandom(std::vector<int> draws)
        : Random(1), draws_(draws.begin(), draws.end()) {}
    int Range(int minInclusive, int maxExclusive) override {
        if (draws_.empty()) {
            return Random::Range(minInclusive, maxExclusive);
        }
        const int next = draws_.front();
        draws_.pop_front();
        return next;
    }

private:
    std::deque<int> draws_;
};

// The game's scene names with nothing in them, and a first scene "Boot" that carries the
// persistent services: enough for the commands to load scenes and reach the services.
inline platform::SceneTable ServiceScenes() {
    platform::SceneTable table{"Boot", {{"Boot", content::AddServices}}};
    for (const char* name :
         {"Menu", "PlayerOneTurn", "PlayerTwoTurn", "ResultScene", "Stats", "Credits"}) {
        table.builders[name] = [](platform::Engine&) {};
    }
    return table;
}

// Hands what the engine reports or plays on to the world, which outlives the engine.
class ForwardingLog : public platform::Log {
public:
    explicit ForwardingLog(platform::CapturingLog& to) : to_(to) {}
    void Line(std::string_view line) override { to_.Line(line); }

private:
    platform::CapturingLog& to_;
};

// The cues played, each with the effects level in effect when it started (0 until a test points
// `mixer` at the game's mixer).
class CueLog : public platform::HeadlessAudio {
public:
    void Play(const platform::AudioSource& source) override {
        HeadlessAudio::Play(source);
        float sfx = 0;
        const bool known = mixer != nullptr && mixer->GetFloat(rps::kEffectsVolume, sfx);
        sfxAtPlay.push_back(known ? sfx : 0);
    }
    // The cues without the music.
    std::vector<std::string> Cues() const {
        std::vector<std::string> cues;
        std::copy_if(played.begin(), played.end(), std::back_inserter(cues),
                     [](const std::string& clip) { return clip != "music"; });
        return cues;
    }
    const platform::AudioMixer* mixer = nullptr;
    std::vector<float> sfxAtPlay;
};

class ForwardingAudio : public platform::AudioBackend {
public:
    explicit ForwardingAudio(CueLog& to) : to_(to) {}
    void Play(const platform::AudioSource& source) override { to_.Play(source); }

private:
    CueLog& to_;
};

// A scene that builds nothing: somewhere for a load to land.
inline void Empty(platform::Engine&) {}

struct WorldOptions {
    platform::SceneTable scenes = ServiceScenes();
    // The computer's first hands; empty: the seeded random source alone.
    std::vector<int> computerHands;
    std::uint64_t seed = 1;
    // Off: no advertisement ever covers the game, for tests that are not about them.
    bool adverts = true;
    // Replaces the storage, to inject faults; the preferences store then lives in it as well.
    std::function<std::unique_ptr<platform::Files>(const std::filesystem::path&)> files;
};

// An engine with its own data folder, recorded audio and captured log lines. The engine is not
// started: files may be laid out first.
class World {
public:
    World() : World(WorldOptions{}) {}
    explicit World(platform::SceneTable scenes) : World(WithScenes(std::move(scenes))) {}
    explicit World(WorldOptions options) {
        auto audio = std::make_unique<ForwardingAudio>(audio_);
        auto log = std::make_unique<ForwardingLog>(log_);
        platform::EngineServices services;
        if (options.files) {
            services.log = std::move(log);
            services.files = options.files(dir_.path());
            services.preferences = std::make_unique<platform::Preferences>(
                *services.files, *services.log, PreferencesPath());
            services.audio = std::move(audio);
        } else {
            app::CommandLine o;
            o.dataDir = dir_.path().string();
            o.seed = options.seed;
            if (!options.adverts) {
                o.adGameId = app::kNoAds;
            }
            services = app::MakeServices(o, std::move(audio), std::move(log));
        }
        if (!options.computerHands.empty()) {
            services.random = std::make_unique<ScriptedRandom>(options.computerHands);
        }
        engine_ =
            std::make_unique<platform::Engine>(std::move(options.scenes), std::move(services));
    }

    platform::Engine& engine() const { return *engine_; }
    const TempDir& dir() const { return dir_; }
    CueLog& audio() { return audio_; }
    // Ends the application: every object is disabled and destroyed, as when the game closes.
    void End() { engine_.reset(); }

    std::string PreferencesPath() const { return dir_.File("preferences.json"); }
    std::string SoloPath() const { return dir_.File("SinglePlayerStats.dat"); }
    std::string DuoPath() const { return dir_.File("MultiplayerStats.dat"); }
    rps::PlayerData SoloFile() const { return rps::ReadPlayerData(ReadBytes(SoloPath()), "solo"); }
    rps::PlayerData DuoFile() const { return rps::ReadPlayerData(ReadBytes(DuoPath()), "duo"); }

    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            engine_->Frame(dt);
        }
    }
    // Frames of 1/60 s until this much game time has passed since the call.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // Frames until the scene is active; fails the test after a minute of game time.
    void Until(const std::string& scene) {
        for (int i = 0; i < 3600 && engine_->activeScene() != scene; ++i) {
            engine_->Frame(kFrame);
        }
        ASSERT_EQ(engine_->activeScene(), scene);
    }

    platform::Object& Object(const std::string& name) const {
        platform::Object* found = engine_->Find(name);
        if (found == nullptr) {
            throw std::runtime_error("no object named " + name);
        }
        return *found;
    }
    template <class T> T& Get(const std::string& name) const {
        T* component = Object(name).GetComponent<T>();
        if (component == nullptr) {
            throw std::runtime_error("object " + name + " lacks the component");
        }
        return *component;
    }
    const std::string& TextOf(const std::string& name) const {
        return Get<platform::Text>(name).text;
    }
    bool Active(const std::string& name) const { return Object(name).activeSelf(); }

    // Presses the active button on the object of that name, as a player would, then runs the
    // frame that handles the press.
    void Press(const std::string& name, float dt) { Press(name, std::nullopt, dt); }
    void Press(const std::string& name, std::optional<std::string> argument = std::nullopt,
               float dt = kFrame) {
        platform::Button* button = app::PressableButton(*engine_, name);
        if (button == nullptr) {
            throw std::runtime_error("no pressable button " + name + " in " +
                                     engine_->activeScene());
        }
        engine_->Click(*button, std::move(argument));
        engine_->Frame(dt);
    }

    int Played(const std::string& cue) const {
        return static_cast<int>(std::count(audio_.played.begin(), audio_.played.end(), cue));
    }
    // The lines the engine reported: a hook or command that failed.
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& line : log_.lines) {
            if (line.starts_with("error:")) {
                errors.push_back(line);
            }
        }
        return errors;
    }
    // The same lines, which the test has seen: they are no longer reported.
    std::vector<std::string> TakeErrors() {
        auto errors = Errors();
        std::erase_if(log_.lines,
                      [](const std::string& line) { return line.starts_with("error:"); });
        return errors;
    }
    const std::vector<std::string>& LogLines() const { return log_.lines; }
    void ClearLog() { log_.lines.clear(); }

private:
    static WorldOptions WithScenes(platform::SceneTable scenes) {
        WorldOptions options;
        options.scenes = std::move(scenes);
        return options;
    }

    TempDir dir_;
    CueLog audio_;
    platform::CapturingLog log_;
    std::unique_ptr<platform::Engine> engine_;
};

} // namespace rpstest
