/*
 * Synthesises every sound once when the device opens, then plays the stored buffers on fixed
 * SDL_mixer channels. Open gives the cues in kCueNames the channels from 0 up and the music the
 * one after them; Play and Stop find the channel from a source's group and clip. Volume takes a
 * separate path: ApplyMixer turns decibels into two atomic gains, which ScaleChannel reads on the
 * mixer's thread to scale the samples.
 */
#include "app/SdlAudio.hpp"

#include "audio/Sound.hpp"
#include "platform/Engine.hpp"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace app {

namespace {

constexpr int kSampleRate = 44100;
constexpr float kSilentDecibels = -80;

} // namespace

// 0 dB gives 1 and -20 dB gives 0.1. The negated comparison also sends NaN to silence, so it
// cannot reach the samples.
float GainFromDecibels(float decibels) {
    if (!(decibels > kSilentDecibels)) {
        return 0;
    }
    return std::pow(10.0f, decibels / 20.0f);
}

// Returns nullptr only when SDL's audio or the mixer cannot be opened. A sound that cannot be made
// keeps a null chunk, which Play skips, so the others still work.
std::unique_ptr<SdlAudio> SdlAudio::Open(platform::Log& log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Line(std::string("no audio device (") + SDL_GetError() + "); the game runs silent");
        return nullptr;
    }
    // No changes allowed: SDL converts to the device, so our buffers can be handed over as they
    // are.
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        log.Line(std::string("no audio device (") + Mix_GetError() + "); the game runs silent");
        // No SdlAudio exists yet whose destructor would stop the subsystem started above.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto audio = std::make_unique<SdlAudio>(Key{}, log, kSampleRate);
    Mix_AllocateChannels(static_cast<int>(kCueNames.size()) + 1);
    int channel = 0;
    for (const std::string_view cue : kCueNames) {
        const std::string name(cue);
        // std::map never moves its elements, so this reference and the buffer its chunk points to
        // stay put while later cues are added.
        Sound& sound = audio->cues_[name];
        sound.channel = channel++;
        try {
            audio->Load(sound, SynthesizeCue(name, kSampleRate));
        } catch (const std::exception& error) {
            log.Line("sound " + name + " could not be made (" + error.what() +
                     "); it stays silent");
        }
        Mix_RegisterEffect(sound.channel, &SdlAudio::ScaleChannel, nullptr, &audio->effectsGain_);
    }
    audio->music_.channel = channel;
    try {
        audio->Load(audio->music_, SynthesizeMusic(kSampleRate));
    } catch (const std::exception& error) {
        log.Line(std::string("the music could not be made (") + error.what() +
                 "); it stays silent");
    }
    Mix_RegisterEffect(audio->music_.channel, &SdlAudio::ScaleChannel, nullptr, &audio->musicGain_);
    return audio;
}

SdlAudio::SdlAudio(Key /*unused*/, platform::Log& log, int sampleRate)
    : log_(log), sampleRate_(sampleRate) {}

// The order matters: playback stops and the effects go first, because they point at gains inside
// this object, and the chunks are freed before the mixer closes. The sample vectors are destroyed
// after this body, when nothing plays from them any more.
SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    Mix_UnregisterAllEffects(MIX_CHANNEL_POST);
    for (int channel = 0; channel <= music_.channel; ++channel) {
        Mix_UnregisterAllEffects(channel);
    }
    for (auto& [name, sound] : cues_) {
        Mix_FreeChunk(sound.chunk);
    }
    Mix_FreeChunk(music_.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Brings the block to the stereo layout the device was opened with. A different sample rate is not
// converted but throws, and Open logs it. Once the chunk is made, samples must not be resized,
// since the chunk holds its address.
void SdlAudio::Load(Sound& sound, const Pcm& pcm) {
    if (pcm.sampleRate != sampleRate_ || pcm.channels < 1 || pcm.channels > 2) {
        throw std::invalid_argument("made at " + std::to_string(pcm.sampleRate) + " Hz with " +
                                    std::to_string(pcm.channels) + " channels");
    }
    if (pcm.channels == 2) {
        sound.samples = pcm.samples;
    } else {
        // Each mono sample goes to both left and right: {3, 7} becomes {3, 3, 7, 7}.
        sound.samples.reserve(pcm.samples.size() * 2);
        for (std::int16_t s : pcm.samples) {
            sound.samples.push_back(s);
            sound.samples.push_back(s);
        }
    }
    // The chunk stays null, and Play treats the sound as silent.
    if (sound.samples.empty()) {
        return;
    }
    // QuickLoad keeps pointing at our buffer, which lives as long as the chunk.
    sound.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound.samples.data()),
                                    static_cast<Uint32>(sound.samples.size() * 2));
}

// The length is in bytes, two to a sample. The gain is loaded once, so a whole block gets one
// level. From 0.9999 up the samples are left alone: gains above 1 do not amplify, and the scaled
// values always fit 16 bits. At 0.5 a sample of 10000 becomes 5000.
void SdlAudio::ScaleChannel(int /*channel*/, void* stream, int length, void* gain) {
    const float g = static_cast<std::atomic<float>*>(gain)->load();
    if (g >= 0.9999f) {
        return;
    }
    auto* samples = static_cast<std::int16_t*>(stream);
    const int count = length / 2;
    for (int i = 0; i < count; ++i) {
        samples[i] = static_cast<std::int16_t>(std::lround(static_cast<float>(samples[i]) * g));
    }
}

void SdlAudio::Play(const platform::AudioSource& source) {
    // The group is tested before the clip name, so any source in the music group plays the one
    // synthesised track, from its start and without end (-1).
    if (source.group == "music") {
        if (music_.chunk != nullptr) {
            Mix_PlayChannel(music_.channel, music_.chunk, -1);
        }
        return;
    }
    auto it = cues_.find(source.clip);
    if (it == cues_.end()) {
        // Remembering the name keeps a clip that is played often from filling the log.
        if (std::find(unknownClips_.begin(), unknownClips_.end(), source.clip) ==
            unknownClips_.end()) {
            unknownClips_.push_back(source.clip);
            log_.Line("no sound named \"" + source.clip + "\"; it is not played");
        }
        return;
    }
    if (it->second.chunk != nullptr) {
        // Playing on the cue's own channel cuts the cue short if it is still sounding.
        Mix_PlayChannel(it->second.channel, it->second.chunk, source.loop ? -1 : 0);
    }
}

void SdlAudio::Stop(const platform::AudioSource& source) {
    if (source.group == "music") {
        Mix_HaltChannel(music_.channel);
    } else if (auto it = cues_.find(source.clip); it != cues_.end()) {
        Mix_HaltChannel(it->second.channel);
    }
}

// The levels start at 0 dB, so without the mixer both gains are 1. Multiplying gains adds
// decibels: master -20 and effects -20 give 0.1 * 0.1 = 0.01, which is -40 dB. A master at -80
// silences both groups.
void SdlAudio::ApplyMixer(const platform::Engine& engine) {
    float master = 0;
    float sfx = 0;
    float music = 0;
    if (const platform::AudioMixer* mixer = engine.FindMixer(rps::kMasterMixer)) {
        mixer->GetFloat(rps::kMasterVolume, master);
        mixer->GetFloat(rps::kEffectsVolume, sfx);
        mixer->GetFloat(rps::kMusicVolume, music);
    }
    const float m = GainFromDecibels(master);
    effectsGain_.store(m * GainFromDecibels(sfx));
    musicGain_.store(m * GainFromDecibels(music));
}

} // namespace app
