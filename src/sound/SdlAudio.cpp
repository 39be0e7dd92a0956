#include "sound/SdlAudio.hpp"

#include "cues/Cues.hpp"
#include "platform/Engine.hpp"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>

namespace app {

namespace {

constexpr int kSampleRate = 44100;
constexpr float kSilentDecibels = -80;

} // namespace

float GainFromDecibels(float decibels) {
    if (!(decibels > kSilentDecibels)) {
        return 0;
    }
    return std::pow(10.0f, decibels / 20.0f);
}

std::unique_ptr<SdlAudio> SdlAudio::Open(platform::Log& log, const std::filesystem::path& cacheDir,
                                         Making when) {
    auto audio = std::make_unique<SdlAudio>(Key{}, log, kSampleRate);
    audio->cacheDir_ = cacheDir;
    if (when == Making::AfterFirstFrame) {
        try {
            audio->opener_ = std::thread([opening = audio.get()] {
                opening->openFailure_ = opening->OpenDevice();
                // SDL keeps its error text for each thread; one it did not start must let its
                // own go.
                SDL_TLSCleanup();
            });
            return audio;
        } catch (const std::system_error&) {
            // No thread to spare: opened here, as without the wait.
        }
    }
    const std::string failure = audio->OpenDevice();
    if (!failure.empty()) {
        log.Line(failure);
        return nullptr;
    }
    audio->open_ = true;
    if (when == Making::Now) {
        audio->StartMaking();
    }
    return audio;
}

std::string SdlAudio::OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return std::string("no audio device (") + SDL_GetError() + "); the game runs silent";
    }
    // No changes allowed: SDL converts to the device, so our buffers can be handed over as they
    // are.
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        std::string failure =
            std::string("no audio device (") + Mix_GetError() + "); the game runs silent";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return failure;
    }
    // Our mix replaces SDL_mixer's channels, so the limiter sees everything that sounds.
    Mix_HookMusic(&SdlAudio::Feed, this);
    return {};
}

void SdlAudio::StartMaking() {
    if (makingStarted_) {
        return;
    }
    makingStarted_ = true;
    AwaitDevice();
    // Silent: nothing is made that nothing would play.
    if (open_) {
        maker_.Start(cacheDir_);
    }
}

void SdlAudio::AwaitDevice() {
    if (!opener_.joinable()) {
        return;
    }
    opener_.join();
    open_ = openFailure_.empty();
    if (!open_) {
        log_.Line(openFailure_);
    }
}

void SdlAudio::ReportFailures() {
    for (const std::string& line : maker_.TakeFailures()) {
        log_.Line(line);
    }
}

void SdlAudio::FinishMaking() {
    // Once closing has begun the closing thread stops the maker; two joins at once are not
    // allowed.
    if (!closer_.joinable() && !maker_.stopping()) {
        StartMaking();
        if (open_) {
            maker_.Finish();
        }
    }
    ReportFailures();
}

SdlAudio::SdlAudio(Key /*unused*/, platform::Log& log, int sampleRate)
    : log_(log), mix_(sampleRate), maker_(mix_, sampleRate) {}

void SdlAudio::Close() {
    maker_.Stop();
    if (open_) {
        Mix_HookMusic(nullptr, nullptr);
        Mix_CloseAudio();
    }
    maker_.StopReading();
}

void SdlAudio::BeginClosing() {
    // A device still being opened is waited for, so that it is closed with the rest.
    AwaitDevice();
    if (!closer_.joinable() && !maker_.stopping()) {
        try {
            closer_ = std::thread([this] { Close(); });
        } catch (const std::system_error&) {
            // No thread to spare: the destructor closes the device itself.
        }
    }
}

SdlAudio::~SdlAudio() {
    AwaitDevice();
    if (closer_.joinable()) {
        closer_.join();
    } else {
        Close();
    }
    // On this thread, as the log wants.
    ReportFailures();
    if (open_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::Feed(void* self, Uint8* stream, int length) {
    auto* audio = static_cast<SdlAudio*>(self);
    if (audio->paused_.load()) {
        // Not rendered, so every sound goes on from the sample where it stood.
        std::memset(stream, 0, static_cast<std::size_t>(length));
        return;
    }
    // The device was opened as signed 16-bit stereo with no changes allowed.
    audio->mix_.Render(reinterpret_cast<std::int16_t*>(stream),
                       static_cast<std::size_t>(length) / 4);
}

void SdlAudio::Play(const platform::AudioSource& source) {
    // Silent for good: the device did not open.
    if (makingStarted_ && !open_) {
        return;
    }
    if (source.group == "music") {
        mix_.PlayMusic();
        return;
    }
    // A cue is of its moment: one that comes while the sound is paused is not heard later.
    if (paused_.load()) {
        return;
    }
    if (!mix_.Has(source.clip)) {
        const bool ours = source.clip == kMatchSting || cues::Find(source.clip) != nullptr;
        if (!ours && std::find(unknownClips_.begin(), unknownClips_.end(), source.clip) ==
                         unknownClips_.end()) {
            unknownClips_.push_back(source.clip);
            log_.Line("no sound named \"" + source.clip + "\"; it is not played");
        }
        return;
    }
    mix_.Play(source.clip);
}

void SdlAudio::PlayOwn(std::string_view sound) {
    if (paused_.load()) {
        return;
    }
    mix_.Play(sound);
}

void SdlAudio::Stop(const platform::AudioSource& source) {
    if (source.group == "music") {
        mix_.StopMusic();
    } else {
        mix_.Stop(source.clip);
    }
}

void SdlAudio::SetPaused(bool paused) {
    heldByGame_ = paused;
    paused_.store(heldByGame_ || inBackground_);
}

void SdlAudio::SetInBackground(bool background) {
    inBackground_ = background;
    paused_.store(heldByGame_ || inBackground_);
}

void SdlAudio::ApplyMixer(const platform::Engine& engine, const MixerNames& names) {
    float master = 0;
    float sfx = 0;
    float music = 0;
    if (const platform::AudioMixer* mixer = engine.FindMixer(names.mixer)) {
        mixer->GetFloat(names.master, master);
        mixer->GetFloat(names.effects, sfx);
        mixer->GetFloat(names.music, music);
    }
    const float m = GainFromDecibels(master);
    effectsGain_.store(m * GainFromDecibels(sfx));
    musicGain_.store(m * GainFromDecibels(music));
    mix_.SetGains(effectsGain_.load(), musicGain_.load());
    maker_.ReadBetweenFrames();
    ReportFailures();
}

} // namespace app
