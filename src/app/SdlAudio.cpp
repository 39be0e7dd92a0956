#include "app/SdlAudio.hpp"

#include "app/RasterCache.hpp"
#include "audio/Sound.hpp"
#include "platform/Engine.hpp"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace app {

namespace {

constexpr int kSampleRate = 44100;
constexpr float kSilentDecibels = -80;

// A sound as made by `make`, or as an earlier run kept it in the cache.
template <class Make> Pcm Cached(const DiskCache& disk, const std::string& name, Make make) {
    const std::string entry = "sounds/" + name + "-" + std::to_string(kSampleRate);
    std::vector<std::uint8_t> bytes;
    if (disk.Load(entry, bytes) && bytes.size() >= 8 && (bytes.size() - 8) % 2 == 0) {
        Pcm pcm;
        std::uint32_t format[2] = {};
        std::memcpy(format, bytes.data(), sizeof format);
        pcm.sampleRate = static_cast<int>(format[0]);
        pcm.channels = static_cast<int>(format[1]);
        pcm.samples.resize((bytes.size() - 8) / 2);
        std::memcpy(pcm.samples.data(), bytes.data() + 8, bytes.size() - 8);
        return pcm;
    }
    Pcm pcm = make();
    const std::uint32_t format[2] = {static_cast<std::uint32_t>(pcm.sampleRate),
                                     static_cast<std::uint32_t>(pcm.channels)};
    bytes.resize(8 + pcm.samples.size() * 2);
    std::memcpy(bytes.data(), format, sizeof format);
    std::memcpy(bytes.data() + 8, pcm.samples.data(), pcm.samples.size() * 2);
    disk.Store(entry, bytes);
    return pcm;
}

} // namespace

float GainFromDecibels(float decibels) {
    if (!(decibels > kSilentDecibels)) {
        return 0;
    }
    return std::pow(10.0f, decibels / 20.0f);
}

std::unique_ptr<SdlAudio> SdlAudio::Open(platform::Log& log,
                                         const std::filesystem::path& cacheDir) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Line(std::string("no audio device (") + SDL_GetError() + "); the game runs silent");
        return nullptr;
    }
    // No changes allowed: SDL converts to the device, so our buffers can be handed over as they
    // are.
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        log.Line(std::string("no audio device (") + Mix_GetError() + "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto audio = std::make_unique<SdlAudio>(Key{}, log, kSampleRate);
    Mix_AllocateChannels(static_cast<int>(kCueNames.size()) + 1);
    int channel = 0;
    for (const std::string_view cue : kCueNames) {
        Sound& sound = audio->cues_[std::string(cue)];
        sound.channel = channel++;
        Mix_RegisterEffect(sound.channel, &SdlAudio::ScaleChannel, nullptr, &audio->effectsGain_);
    }
    audio->music_.channel = channel;
    Mix_RegisterEffect(audio->music_.channel, &SdlAudio::ScaleChannel, nullptr, &audio->musicGain_);
    // The synthesiser touches nothing shared, so it may run beside the main thread.
    audio->making_ = std::async(std::launch::async, [disk = DiskCache(cacheDir)] {
        Made made;
        for (const std::string_view cue : kCueNames) {
            const std::string name(cue);
            try {
                made.cues[name] =
                    Cached(disk, name, [&name] { return SynthesizeCue(name, kSampleRate); });
            } catch (const std::exception& error) {
                made.cueErrors[name] = error.what();
            }
        }
        try {
            made.music = Cached(disk, "music", [] { return SynthesizeMusic(kSampleRate); });
        } catch (const std::exception& error) {
            made.musicError = error.what();
        }
        return made;
    });
    return audio;
}

void SdlAudio::TakeMade() {
    Made made = making_.get();
    for (auto& [name, sound] : cues_) {
        if (const auto error = made.cueErrors.find(name); error != made.cueErrors.end()) {
            log_.Line("sound " + name + " could not be made (" + error->second +
                      "); it stays silent");
            continue;
        }
        try {
            Load(sound, std::move(made.cues.at(name)));
        } catch (const std::exception& error) {
            log_.Line("sound " + name + " could not be made (" + error.what() +
                      "); it stays silent");
        }
    }
    try {
        if (!made.musicError.empty()) {
            throw std::runtime_error(made.musicError);
        }
        Load(music_, std::move(made.music));
    } catch (const std::exception& error) {
        log_.Line(std::string("the music could not be made (") + error.what() +
                  "); it stays silent");
    }
    if (musicWanted_ && music_.chunk != nullptr) {
        Mix_PlayChannel(music_.channel, music_.chunk, -1);
    }
}

void SdlAudio::WaitUntilMade() {
    if (making_.valid()) {
        TakeMade();
    }
}

SdlAudio::SdlAudio(Key /*unused*/, platform::Log& log, int sampleRate)
    : log_(log), sampleRate_(sampleRate) {}

SdlAudio::~SdlAudio() {
    if (making_.valid()) {
        making_.wait();
    }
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

void SdlAudio::Load(Sound& sound, Pcm&& pcm) {
    if (pcm.sampleRate != sampleRate_ || pcm.channels < 1 || pcm.channels > 2) {
        throw std::invalid_argument("made at " + std::to_string(pcm.sampleRate) + " Hz with " +
                                    std::to_string(pcm.channels) + " channels");
    }
    if (pcm.channels == 2) {
        sound.samples = std::move(pcm.samples);
    } else {
        sound.samples.reserve(pcm.samples.size() * 2);
        for (std::int16_t s : pcm.samples) {
            sound.samples.push_back(s);
            sound.samples.push_back(s);
        }
    }
    if (sound.samples.empty()) {
        return;
    }
    // QuickLoad keeps pointing at our buffer, which lives as long as the chunk.
    sound.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound.samples.data()),
                                    static_cast<Uint32>(sound.samples.size() * 2));
}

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
    if (source.group == "music") {
        musicWanted_ = true;
        if (music_.chunk != nullptr) {
            Mix_PlayChannel(music_.channel, music_.chunk, -1);
        }
        return;
    }
    WaitUntilMade();
    auto it = cues_.find(source.clip);
    if (it == cues_.end()) {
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
        musicWanted_ = false;
        Mix_HaltChannel(music_.channel);
    } else if (auto it = cues_.find(source.clip); it != cues_.end()) {
        Mix_HaltChannel(it->second.channel);
    }
}

void SdlAudio::ApplyMixer(const platform::Engine& engine) {
    if (making_.valid() && making_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        TakeMade();
    }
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
