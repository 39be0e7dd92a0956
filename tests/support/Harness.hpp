#pragma once

#include "TempDir.hpp"
#include "app/Pressable.hpp"
#include "platform/Engine.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace harness {

// Records each cue with the effects level that was in effect when it started.
class CueLog : public platform::AudioBackend {
public:
    void Play(const platform::AudioSource& source) override {
        float sfx = 0;
        const bool known = mixer != nullptr && mixer->GetFloat("sfxVol", sfx);
        played.push_back(source.clip);
        sfxAtPlay.push_back(known ? sfx : 0);
    }
    std::vector<std::string> Cues() const {
        std::vector<std::string> cues;
        for (const auto& clip : played) {
            if (clip != "music") {
                cues.push_back(clip);
            }
        }
        return cues;
    }
    const platform::AudioMixer* mixer = nullptr;
    std::vector<std::string> played;
    std::vector<float> sfxAtPlay;
};

// A scratch data folder, removed with the harness.
using ScratchDir = rpstest::TempDir;

// A headless engine over a scratch folder, with its cues and log lines kept for the test.
struct Harness {
    explicit Harness(platform::SceneTable scenes) {
        platform::EngineServices services;
        auto cueLog = std::make_unique<CueLog>();
        auto lineLog = std::make_unique<platform::CapturingLog>();
        cues = cueLog.get();
        log = lineLog.get();
        services.audio = std::move(cueLog);
        services.log = std::move(lineLog);
        services.files = std::make_unique<platform::Files>(dir.path());
        engine = std::make_unique<platform::Engine>(std::move(scenes), std::move(services));
    }

    // Runs frames of dt seconds each.
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            engine->Frame(dt);
        }
    }

    platform::Object& Named(const std::string& name) const {
        platform::Object* object = engine->Find(name);
        if (object == nullptr) {
            throw std::runtime_error("no object named " + name);
        }
        return *object;
    }

    const std::string& TextOf(const std::string& name) const {
        return Named(name).GetComponent<platform::Text>()->text;
    }

    // Presses the button, then runs the frame that handles the press.
    void Press(const std::string& name, float dt = 1.0f / 60) {
        platform::Button* button = app::PressableButton(*engine, name);
        if (button == nullptr) {
            throw std::runtime_error("no pressable button " + name);
        }
        engine->Click(*button);
        engine->Frame(dt);
    }

    ScratchDir dir;
    CueLog* cues = nullptr;
    platform::CapturingLog* log = nullptr;
    std::unique_ptr<platform::Engine> engine;
};

// A scene that builds nothing: somewhere for a load to land.
inline void Empty(platform::Engine&) {}

} // namespace harness
