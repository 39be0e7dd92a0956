#pragma once

#include "app/Synth.hpp"
#include "platform/Audio.hpp"

#include <SDL2/SDL_mixer.h>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Engine;
class Log;
} // namespace platform

namespace app {

// Linear gain for a level in decibels; -80 dB and below are silence.
float GainFromDecibels(float decibels);

// Sound through SDL2_mixer: the synthesised cues on one channel each (playing a cue that is still
// sounding restarts it) and the synthesised music looping on a channel of its own.
class SdlAudio : public platform::AudioBackend {
public:
    // Opens the default audio device and synthesises every sound; nullptr after one line on the
    // log when there is no device ("the game runs silent").
    static std::unique_ptr<SdlAudio> Open(platform::Log& log);
    // Only Open can make one: the device must be open first.
    class Key {
        friend class SdlAudio;
        Key() = default;
    };
    SdlAudio(Key, platform::Log& log, int sampleRate);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void Play(const platform::AudioSource& source) override;
    void Stop(const platform::AudioSource& source) override;
    // Follows the game mixer's three volumes (audio/Sound.hpp); call once a frame.
    void ApplyMixer(const platform::Engine& engine);

    float effectsGain() const { return effectsGain_.load(); }
    float musicGain() const { return musicGain_.load(); }

private:
    struct Sound {
        std::vector<std::int16_t> samples; // device format: stereo, 16 bits
        Mix_Chunk* chunk = nullptr;
        int channel = 0;
    };

    void Load(Sound& sound, const Pcm& pcm);
    static void ScaleChannel(int channel, void* stream, int length, void* gain);

    platform::Log& log_;
    int sampleRate_;
    std::map<std::string, Sound> cues_;
    Sound music_;
    std::vector<std::string> unknownClips_;
    // Read on the mixer's thread by ScaleChannel.
    std::atomic<float> effectsGain_{1};
    std::atomic<float> musicGain_{1};
};

} // namespace app
