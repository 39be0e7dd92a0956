#include "sound/Mixdown.hpp"

#include "cues/Cues.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace app {

namespace {

// Set by ear and checked by the mix test, as the cues' levels are: the sting on top of them all.
constexpr float kMatchStingDecibels = 3;
constexpr float kMusicDecibels = -6;

constexpr float kDuckAttackSeconds = 0.03f;
constexpr float kDuckReleaseSeconds = 0.35f;
constexpr float kLimiterReleaseSeconds = 0.12f;

float Gain(float decibels) {
    return std::pow(10.0f, decibels / 20.0f);
}

// The share of the way a one-pole smoother moves towards its target in one sample.
float Coefficient(float seconds, int sampleRate) {
    return 1.0f - std::exp(-1.0f / (seconds * static_cast<float>(sampleRate)));
}

std::int16_t ToSample(float v) {
    // The limiter already keeps v within the ceiling; the clamp only guards rounding.
    const float limit = kMixCeiling * 32767.0f;
    const float scaled = std::clamp(v, -limit, limit);
    return static_cast<std::int16_t>(scaled + (scaled < 0.0f ? -0.5f : 0.5f));
}

} // namespace

float MixLevelDecibels(std::string_view sound) {
    if (sound == kMatchSting) {
        return kMatchStingDecibels;
    }
    const cues::Cue* cue = cues::Find(sound);
    return cue != nullptr ? cue->mixDecibels : 0;
}

float MusicLevelDecibels() {
    return kMusicDecibels;
}

Mixdown::Mixdown(int sampleRate)
    : sampleRate_(sampleRate), duckAttack_(Coefficient(kDuckAttackSeconds, sampleRate)),
      duckRelease_(Coefficient(kDuckReleaseSeconds, sampleRate)),
      limiterRelease_(Coefficient(kLimiterReleaseSeconds, sampleRate)) {}

void Mixdown::CheckFormat(int sampleRate, int channels) const {
    if (sampleRate != sampleRate_ || channels < 1 || channels > 2) {
        throw std::invalid_argument("made at " + std::to_string(sampleRate) + " Hz with " +
                                    std::to_string(channels) + " channels");
    }
}

Mixdown::Voice Mixdown::Keep(Pcm pcm, float level) {
    Voice voice;
    voice.frames = pcm.Frames();
    voice.channels = pcm.channels;
    voice.level = level;
    bool same = pcm.channels == 2;
    for (std::size_t i = 0; same && i < voice.frames; ++i) {
        same = pcm.samples[2 * i] == pcm.samples[2 * i + 1];
    }
    if (same) {
        // The cues are made in the middle: one channel holds all of it.
        voice.channels = 1;
        voice.samples.resize(voice.frames);
        for (std::size_t i = 0; i < voice.frames; ++i) {
            voice.samples[i] = pcm.samples[2 * i];
        }
    } else {
        voice.samples = std::move(pcm.samples);
    }
    return voice;
}

void Mixdown::AddSound(const std::string& name, Pcm pcm) {
    CheckFormat(pcm.sampleRate, pcm.channels);
    Voice voice = Keep(std::move(pcm), Gain(MixLevelDecibels(name)));
    const std::lock_guard lock(mutex_);
    sounds_.insert_or_assign(name, std::move(voice));
}

void Mixdown::SetMusic(Pcm pcm) {
    CheckFormat(pcm.sampleRate, pcm.channels);
    Voice voice = Keep(std::move(pcm), Gain(kMusicDecibels));
    // The music this replaces is let go of after the lock: freeing megabytes, or closing the file
    // it streamed from, must not hold up the device's callback.
    std::shared_ptr<MusicStream> oldStream;
    {
        const std::lock_guard lock(mutex_);
        std::swap(music_, voice);
        std::swap(stream_, oldStream);
        music_.playing = musicWanted_ && music_.frames > 0;
    }
}

void Mixdown::StreamMusic(int sampleRate, int channels, std::size_t frames, FrameReader read) {
    CheckFormat(sampleRate, channels);
    // Its first block is read before the music is handed over, so that it can start the moment
    // it is.
    auto stream = std::make_shared<MusicStream>(channels, frames, std::move(read));
    Voice voice;
    voice.channels = channels;
    voice.frames = frames;
    voice.level = Gain(kMusicDecibels);
    {
        // The old music comes out in voice and stream, freed after the lock as in SetMusic.
        const std::lock_guard lock(mutex_);
        std::swap(music_, voice);
        std::swap(stream_, stream);
        music_.playing = musicWanted_ && music_.frames > 0;
    }
    readAhead_.notify_all();
}

MusicStream::Wanted Mixdown::NextToRead() const {
    if (!stream_ || stopReading_ || music_.frames == 0) {
        return {};
    }
    return stream_->NextToRead(music_.position, music_.playing);
}

void Mixdown::ReadAhead() {
    std::unique_lock lock(mutex_);
    for (MusicStream::Wanted next = NextToRead(); next.slot != nullptr; next = NextToRead()) {
        // Kept alive through the read, even if other music replaces it meanwhile.
        std::shared_ptr<MusicStream> stream = stream_;
        const std::span<std::int16_t> out = stream->BeginRead(next);
        lock.unlock();
        const bool read = stream->Read(next.index, out);
        lock.lock();
        stream->EndRead(*next.slot, read);
        if (stream != stream_) {
            // Replaced during the read: this may be the last hold on it, and it dies unlocked.
            lock.unlock();
            stream.reset();
            lock.lock();
        }
    }
}

bool Mixdown::WaitToReadAhead() {
    std::unique_lock lock(mutex_);
    readAhead_.wait(lock, [this] { return stopReading_ || NextToRead().slot != nullptr; });
    return !stopReading_;
}

void Mixdown::StopReadingAhead() {
    {
        const std::lock_guard lock(mutex_);
        stopReading_ = true;
    }
    readAhead_.notify_all();
}

bool Mixdown::TakeMusicFailure() {
    return musicFailed_.exchange(false);
}

const std::int16_t* Mixdown::MusicFrame(bool& failed) {
    if (!stream_) {
        return &music_.samples[static_cast<std::size_t>(music_.channels) * music_.position];
    }
    return stream_->Frame(music_.position, failed);
}

bool Mixdown::Has(std::string_view name) const {
    const std::lock_guard lock(mutex_);
    return sounds_.find(name) != sounds_.end();
}

void Mixdown::Play(std::string_view name) {
    const std::lock_guard lock(mutex_);
    if (auto it = sounds_.find(name); it != sounds_.end() && it->second.frames > 0) {
        it->second.position = 0;
        it->second.playing = true;
    }
}

void Mixdown::Stop(std::string_view name) {
    const std::lock_guard lock(mutex_);
    if (auto it = sounds_.find(name); it != sounds_.end()) {
        it->second.playing = false;
    }
}

void Mixdown::PlayMusic() {
    {
        const std::lock_guard lock(mutex_);
        music_.position = 0;
        musicWanted_ = true;
        music_.playing = music_.frames > 0;
        // Asked for again: what could not be read is tried again.
        if (stream_) {
            stream_->RetryFailed();
        }
    }
    readAhead_.notify_all();
}

void Mixdown::StopMusic() {
    {
        const std::lock_guard lock(mutex_);
        musicWanted_ = false;
        music_.playing = false;
    }
    readAhead_.notify_all();
}

void Mixdown::SetGains(float effects, float music) {
    const std::lock_guard lock(mutex_);
    effectsGain_ = effects;
    musicGain_ = music;
}

void Mixdown::Render(std::int16_t* out, std::size_t frames) {
    std::unique_lock lock(mutex_);
    const std::size_t block = MusicStream::BlockOf(music_.position);
    // Streamed music whose block is not read yet holds where it is, silent, while everything
    // else sounds on: the read takes the lock only between reads, so it cannot land in this call.
    bool waiting = false;
    const float duckGain = Gain(kDuckDecibels);
    const float ceiling = kMixCeiling * 32767.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        float left = 0;
        float right = 0;
        bool cueSounding = false;
        for (auto& [name, voice] : sounds_) {
            if (!voice.playing) {
                continue;
            }
            const float gain = voice.level * effectsGain_;
            const std::int16_t* frame =
                &voice.samples[static_cast<std::size_t>(voice.channels) * voice.position];
            left += static_cast<float>(frame[0]) * gain;
            right += static_cast<float>(frame[voice.channels - 1]) * gain;
            cueSounding = true;
            if (++voice.position >= voice.frames) {
                voice.playing = false;
            }
        }
        // A muted cue does not push the music down.
        cueSounding = cueSounding && effectsGain_ > 0;
        const float duckTarget = cueSounding ? duckGain : 1.0f;
        duck_ += (duckTarget - duck_) * (duckTarget < duck_ ? duckAttack_ : duckRelease_);
        if (music_.playing && !waiting) {
            bool failed = false;
            if (const std::int16_t* frame = MusicFrame(failed)) {
                const float gain = music_.level * musicGain_ * duck_;
                left += static_cast<float>(frame[0]) * gain;
                right += static_cast<float>(frame[music_.channels - 1]) * gain;
                if (++music_.position >= music_.frames) {
                    music_.position = 0;
                }
            } else if (failed) {
                music_.playing = false;
                musicFailed_ = true;
            } else {
                waiting = true;
            }
        }
        // Instant attack, slow release: the sample that would pass the ceiling is brought down
        // to it, and the gain then eases back, so loud moments duck as a whole instead of
        // clipping.
        const float peak = std::max(std::fabs(left), std::fabs(right));
        if (peak * limiter_ > ceiling) {
            limiter_ = ceiling / peak;
        } else {
            limiter_ += (1.0f - limiter_) * limiterRelease_;
            if (peak * limiter_ > ceiling) {
                limiter_ = ceiling / peak;
            }
        }
        out[2 * i] = ToSample(left * limiter_);
        out[2 * i + 1] = ToSample(right * limiter_);
    }
    // Into another block, or waiting for one: the ring has room for the next, or is late.
    const bool wake = stream_ && (waiting || MusicStream::BlockOf(music_.position) != block);
    lock.unlock();
    if (wake) {
        readAhead_.notify_one();
    }
}

} // namespace app
