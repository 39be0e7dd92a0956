#pragma once

#include "platform/Component.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {

// An audio mixer with exposed float parameters in decibels.
class AudioMixer {
public:
    AudioMixer(std::string name, const std::vector<std::string>& exposed);
    const std::string& name() const { return name_; }
    // Sets an exposed parameter; false, changing nothing, when the name is not exposed.
    bool SetFloat(const std::string& parameter, float value);
    bool GetFloat(const std::string& parameter, float& value) const;
    const std::map<std::string, float>& parameters() const { return parameters_; }

private:
    std::string name_;
    std::map<std::string, float> parameters_;
};

// A one-shot or looping sound on an object. Playing restarts the clip from its beginning.
class AudioSource : public PassiveComponent {
public:
    std::string clip;
    // The mixer group the sound goes through: "sfx" or "music".
    std::string group = "sfx";
    bool loop = false;
    bool playOnCreate = false;

    void Play();
    void Stop();

protected:
    void OnEnable() override;
};

// Where sounds go. Headless, they are only recorded.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(const AudioSource& source) = 0;
    virtual void Stop(const AudioSource& source) { (void)source; }
    // Pauses every sound where it is, music and effects alike, or lets them go on from there.
    virtual void SetPaused(bool paused) { (void)paused; }
    // Starts closing the device for good: sounds asked for afterwards are not heard. It may go
    // on in the background; the backend's destructor finishes it.
    virtual void BeginClosing() {}
};

// Records the clips played, in order, for whoever reads them (a script's dump, a test);
// nothing sounds.
class HeadlessAudio : public AudioBackend {
public:
    void Play(const AudioSource& source) override {
        ++plays;
        if (keepPlayed) {
            played.push_back(source.clip);
        }
    }
    void SetPaused(bool pausedNow) override { paused = pausedNow; }
    void BeginClosing() override { closed = true; }
    // The clips played since the reader last cleared them; only while `keepPlayed` holds.
    std::vector<std::string> played;
    // Off when nothing will read `played` (an autoplay): plays are then only counted, so a run
    // of any length holds the same memory.
    bool keepPlayed = true;
    // Every play, kept or not.
    std::uint64_t plays = 0;
    bool paused = false;
    bool closed = false;
};

} // namespace platform
