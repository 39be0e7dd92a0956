#include "app/Mixdown.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace app {

namespace {

struct Level {
    std::string_view sound;
    float decibels;
};

// Set by ear and checked by the mix test: the clips come out of the synthesiser at similar
// peaks, so these steps are what orders them.
constexpr Level kLevels[] = {
    {"UI2", 0},
    {"UI3", 0},
    {"UI4", 0},
    {"HitHurt3", -1},
    {"explosion1", -1},
    {"sword01", -2},
    {"RPSPlayerOneWinsBit", 1},
    {"RPSPlayerTwoWinsBit", 1.5f},
    {"RPSComputerWinsBit", 1},
    {"RPSDrawBit", 1},
    {kMatchSting, 3},
};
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
    for (const Level& level : kLevels) {
        if (level.sound == sound) {
            return level.decibels;
        }
    }
    return 0;
}

float MusicLevelDecibels() {
    return kMusicDecibels;
}

Mixdown::Mixdown(int sampleRate)
    : sampleRate_(sampleRate), duckAttack_(Coefficient(kDuckAttackSeconds, sampleRate)),
      duckRelease_(Coefficient(kDuckReleaseSeconds, sampleRate)),
      limiterRelease_(Coefficient(kLimiterReleaseSeconds, sampleRate)) {}

Pcm Mixdown::Stereo(Pcm pcm) {
    if (pcm.channels == 2) {
        return pcm;
    }
    Pcm stereo;
    stereo.sampleRate = pcm.sampleRate;
    stereo.samples.reserve(pcm.samples.size() * 2);
    for (const std::int16_t s : pcm.samples) {
        stereo.samples.push_back(s);
        stereo.samples.push_back(s);
    }
    return stereo;
}

void Mixdown::AddSound(const std::string& name, Pcm pcm) {
    if (pcm.sampleRate != sampleRate_ || pcm.channels < 1 || pcm.channels > 2) {
        throw std::invalid_argument("made at " + std::to_string(pcm.sampleRate) + " Hz with " +
                                    std::to_string(pcm.channels) + " channels");
    }
    Voice voice{Stereo(std::move(pcm)), Gain(MixLevelDecibels(name))};
    const std::lock_guard lock(mutex_);
    sounds_.insert_or_assign(name, std::move(voice));
}

void Mixdown::SetMusic(Pcm pcm) {
    if (pcm.sampleRate != sampleRate_ || pcm.channels < 1 || pcm.channels > 2) {
        throw std::invalid_argument("made at " + std::to_string(pcm.sampleRate) + " Hz with " +
                                    std::to_string(pcm.channels) + " channels");
    }
    Voice voice{Stereo(std::move(pcm)), Gain(kMusicDecibels)};
    const std::lock_guard lock(mutex_);
    music_ = std::move(voice);
    music_.playing = musicWanted_ && music_.pcm.Frames() > 0;
}

bool Mixdown::Has(std::string_view name) const {
    const std::lock_guard lock(mutex_);
    return sounds_.find(name) != sounds_.end();
}

void Mixdown::Play(std::string_view name) {
    const std::lock_guard lock(mutex_);
    if (auto it = sounds_.find(name); it != sounds_.end() && it->second.pcm.Frames() > 0) {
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
    const std::lock_guard lock(mutex_);
    music_.position = 0;
    musicWanted_ = true;
    music_.playing = music_.pcm.Frames() > 0;
}

void Mixdown::StopMusic() {
    const std::lock_guard lock(mutex_);
    musicWanted_ = false;
    music_.playing = false;
}

void Mixdown::SetGains(float effects, float music) {
    const std::lock_guard lock(mutex_);
    effectsGain_ = effects;
    musicGain_ = music;
}

void Mixdown::Render(std::int16_t* out, std::size_t frames) {
    const std::lock_guard lock(mutex_);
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
            left += static_cast<float>(voice.pcm.samples[2 * voice.position]) * gain;
            right += static_cast<float>(voice.pcm.samples[2 * voice.position + 1]) * gain;
            cueSounding = true;
            if (++voice.position >= voice.pcm.Frames()) {
                voice.playing = false;
            }
        }
        // A muted cue does not push the music down.
        cueSounding = cueSounding && effectsGain_ > 0;
        const float duckTarget = cueSounding ? duckGain : 1.0f;
        duck_ += (duckTarget - duck_) * (duckTarget < duck_ ? duckAttack_ : duckRelease_);
        if (music_.playing) {
            const float gain = music_.level * musicGain_ * duck_;
            left += static_cast<float>(music_.pcm.samples[2 * music_.position]) * gain;
            right += static_cast<float>(music_.pcm.samples[2 * music_.position + 1]) * gain;
            if (++music_.position >= music_.pcm.Frames()) {
                music_.position = 0;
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
}

} // namespace app
