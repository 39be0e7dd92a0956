/*
 * Mixes one-shot cues and a looping music track into interleaved 16-bit stereo. Clips come in
 * through AddSound, SetMusic or StreamMusic and are stored as voices; the play and stop calls then
 * only change flags and positions, which Render acts on frame by frame. Voices, gains and play
 * state are shared under mutex_, so they are touched only with it held. The ducking and limiter
 * gains carry over from one Render call to the next, which keeps them smooth across block
 * boundaries.
 */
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

// Amplitude decibels: 0 gives 1, -6 about 0.5 and 3 about 1.41.
float Gain(float decibels) {
    return std::pow(10.0f, decibels / 20.0f);
}

// The share of the way a one-pole smoother moves towards its target in one sample.
float Coefficient(float seconds, int sampleRate) {
    // At 48000 Hz, 0.03 s gives about 0.0007 a sample, which closes some 63% of the gap after 0.03
    // s.
    return 1.0f - std::exp(-1.0f / (seconds * static_cast<float>(sampleRate)));
}

std::int16_t ToSample(float v) {
    // The limiter already keeps v within the ceiling; the clamp only guards rounding.
    const float limit = kMixCeiling * 32767.0f;
    const float scaled = std::clamp(v, -limit, limit);
    // The cast cuts towards zero, so half is added away from zero first: 2.6 becomes 3 and -2.6
    // becomes -3.
    return static_cast<std::int16_t>(scaled + (scaled < 0.0f ? -0.5f : 0.5f));
}

} // namespace

float MixLevelDecibels(std::string_view sound) {
    for (const Level& level : kLevels) {
        if (level.sound == sound) {
            return level.decibels;
        }
    }
    // A clip without an entry keeps its own level, a gain of 1.
    return 0;
}

float MusicLevelDecibels() {
    return kMusicDecibels;
}

// The smoothing shares hold for this one rate, and nothing here resamples, so CheckFormat turns
// away clips made at another.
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

// Takes over the clip's samples. A stereo clip whose two channels match in every frame is folded
// to one channel, halving its memory; the first differing frame ends the comparison and the clip
// is kept as it is.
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
    // Prepared before the lock is taken, so Render never waits for the folding.
    Voice voice = Keep(std::move(pcm), Gain(MixLevelDecibels(name)));
    const std::lock_guard lock(mutex_);
    sounds_.insert_or_assign(name, std::move(voice));
}

void Mixdown::SetMusic(Pcm pcm) {
    CheckFormat(pcm.sampleRate, pcm.channels);
    Voice voice = Keep(std::move(pcm), Gain(kMusicDecibels));
    const std::lock_guard lock(mutex_);
    music_ = std::move(voice);
    // A PlayMusic call that came before the track is remembered in musicWanted_, so the track
    // starts as soon as it is set.
    music_.playing = musicWanted_ && music_.frames > 0;
}

// Holds a window of the track in memory and fetches the rest through read as Render gets there.
// The reader runs while Render holds mutex_, so a slow one holds up every call that takes the
// lock.
void Mixdown::StreamMusic(int sampleRate, int channels, std::size_t frames, FrameReader read) {
    CheckFormat(sampleRate, channels);
    // A few tenths of a second: one read serves several of the device's requests.
    constexpr std::size_t kWindowFrames = 8192;
    Voice voice;
    voice.channels = channels;
    voice.frames = frames;
    voice.level = Gain(kMusicDecibels);
    voice.samples.resize(kWindowFrames * static_cast<std::size_t>(channels));
    voice.read = std::move(read);
    // Nothing read yet: the window starts past the end, so the first frame reads it.
    voice.windowStart = frames;
    const std::lock_guard lock(mutex_);
    music_ = std::move(voice);
    music_.playing = musicWanted_ && music_.frames > 0;
}

bool Mixdown::TakeMusicFailure() {
    // Reading and clearing are one step, so a failure is told once; several between two calls
    // count as one.
    return musicFailed_.exchange(false);
}

// Returns the samples of the voice's current frame, or nullptr when the reader fails. The position
// must be below frames, which Render ensures by wrapping at the end.
const std::int16_t* Mixdown::FrameAt(Voice& voice) {
    const auto channels = static_cast<std::size_t>(voice.channels);
    if (!voice.read) {
        return &voice.samples[channels * voice.position];
    }
    const std::size_t held = voice.samples.size() / channels;
    if (voice.position < voice.windowStart || voice.position >= voice.windowStart + held) {
        // The last window is short: with 10000 frames and position 8192, 1808 are read. A track
        // that fits one window is not read again when it loops.
        const std::size_t count = std::min(held, voice.frames - voice.position);
        voice.windowStart = voice.position;
        if (!voice.read(voice.position, std::span(voice.samples.data(), count * channels))) {
            // Puts the window past the end again, so half-read samples are never played and a
            // later PlayMusic reads afresh.
            voice.windowStart = voice.frames;
            return nullptr;
        }
    }
    return &voice.samples[channels * (voice.position - voice.windowStart)];
}

bool Mixdown::Has(std::string_view name) const {
    const std::lock_guard lock(mutex_);
    return sounds_.find(name) != sounds_.end();
}

void Mixdown::Play(std::string_view name) {
    const std::lock_guard lock(mutex_);
    if (auto it = sounds_.find(name); it != sounds_.end() && it->second.frames > 0) {
        // One voice per name: playing a cue that still sounds restarts it instead of layering it.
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
    music_.playing = music_.frames > 0;
}

void Mixdown::StopMusic() {
    const std::lock_guard lock(mutex_);
    // Cleared as well, or a track set later would start by itself.
    musicWanted_ = false;
    music_.playing = false;
}

void Mixdown::SetGains(float effects, float music) {
    const std::lock_guard lock(mutex_);
    effectsGain_ = effects;
    musicGain_ = music;
}

// Needs room for 2 * frames samples in out and overwrites all of them, with silence when nothing
// plays.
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
            const std::int16_t* frame =
                &voice.samples[static_cast<std::size_t>(voice.channels) * voice.position];
            // For a one-channel voice channels - 1 is 0, so the same sample feeds both sides.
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
        // Falls at the attack rate and recovers at the slower release rate, and keeps moving while
        // no music plays.
        duck_ += (duckTarget - duck_) * (duckTarget < duck_ ? duckAttack_ : duckRelease_);
        if (music_.playing) {
            if (const std::int16_t* frame = FrameAt(music_)) {
                const float gain = music_.level * musicGain_ * duck_;
                left += static_cast<float>(frame[0]) * gain;
                right += static_cast<float>(frame[music_.channels - 1]) * gain;
                if (++music_.position >= music_.frames) {
                    music_.position = 0;
                }
            } else {
                // Stops the track instead of calling a failing reader on every frame; the flag
                // waits for TakeMusicFailure.
                music_.playing = false;
                musicFailed_ = true;
            }
        }
        // Instant attack, slow release: the sample that would pass the ceiling is brought down
        // to it, and the gain then eases back, so loud moments duck as a whole instead of
        // clipping.
        const float peak = std::max(std::fabs(left), std::fabs(right));
        // A peak at twice the ceiling sets the gain to 0.5.
        if (peak * limiter_ > ceiling) {
            limiter_ = ceiling / peak;
        } else {
            limiter_ += (1.0f - limiter_) * limiterRelease_;
            // The gain has just grown, so this same sample could now pass the ceiling and is
            // tested again.
            if (peak * limiter_ > ceiling) {
                limiter_ = ceiling / peak;
            }
        }
        out[2 * i] = ToSample(left * limiter_);
        out[2 * i + 1] = ToSample(right * limiter_);
    }
}

} // namespace app
