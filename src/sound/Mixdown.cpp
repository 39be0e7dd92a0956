#include "sound/Mixdown.hpp"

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

// Streamed music is read a block of a few tenths of a second at a time, and the ring holds this
// many blocks ahead of the one playing: a second and a half that a slow disk can take before the
// music waits for it.
constexpr std::size_t kBlockFrames = 8192;
constexpr std::size_t kAheadBlocks = 8;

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
    std::shared_ptr<Stream> oldStream;
    {
        const std::lock_guard lock(mutex_);
        std::swap(music_, voice);
        std::swap(stream_, oldStream);
        music_.playing = musicWanted_ && music_.frames > 0;
    }
}

void Mixdown::StreamMusic(int sampleRate, int channels, std::size_t frames, FrameReader read) {
    CheckFormat(sampleRate, channels);
    auto stream = std::make_shared<Stream>();
    stream->read = std::move(read);
    const std::size_t count = (frames + kBlockFrames - 1) / kBlockFrames;
    stream->blocks.resize(1 + std::min(kAheadBlocks, count > 0 ? count - 1 : 0));
    for (Block& block : stream->blocks) {
        block.samples.resize(kBlockFrames * static_cast<std::size_t>(channels));
    }
    Voice voice;
    voice.channels = channels;
    voice.frames = frames;
    voice.level = Gain(kMusicDecibels);
    // Read before the music is handed over, so that it can start the moment it is.
    if (frames > 0) {
        Block& head = stream->blocks[0];
        const std::size_t first =
            std::min(kBlockFrames, frames) * static_cast<std::size_t>(channels);
        head.state = stream->read(0, std::span(head.samples.data(), first)) ? Block::State::Ready
                                                                            : Block::State::Failed;
    }
    {
        // The old music comes out in voice and stream, freed after the lock as in SetMusic.
        const std::lock_guard lock(mutex_);
        std::swap(music_, voice);
        std::swap(stream_, stream);
        music_.playing = musicWanted_ && music_.frames > 0;
    }
    readAhead_.notify_all();
}

std::size_t Mixdown::BlockFrames(std::size_t index) const {
    return std::min(kBlockFrames, music_.frames - index * kBlockFrames);
}

Mixdown::Wanted Mixdown::NextToRead() const {
    if (!stream_ || stopReading_ || music_.frames == 0) {
        return {};
    }
    Stream& stream = *stream_;
    if (stream.blocks[0].state == Block::State::Empty) {
        return {&stream.blocks[0], 0};
    }
    // The blocks from the one playing on, in the order they play, round the loop and past the
    // first one, which is always held: as many as the ring has room for.
    const std::size_t count = (music_.frames + kBlockFrames - 1) / kBlockFrames;
    const std::size_t ahead = stream.blocks.size() - 1;
    const std::size_t from = music_.playing ? music_.position / kBlockFrames : 0;
    const auto blockAt = [&](std::size_t rank) {
        if (from == 0) {
            return rank + 1;
        }
        return from + rank < count ? from + rank : rank - (count - from) + 1;
    };
    const auto rankOf = [&](std::size_t index) {
        if (from == 0) {
            return index - 1;
        }
        return index >= from ? index - from : count - from + index - 1;
    };
    const auto ring = std::span(stream.blocks).subspan(1);
    for (std::size_t rank = 0; rank < ahead; ++rank) {
        const std::size_t index = blockAt(rank);
        const bool held = std::any_of(ring.begin(), ring.end(), [&](const Block& block) {
            return block.index == index && block.state != Block::State::Empty;
        });
        if (held) {
            continue;
        }
        for (Block& block : ring) {
            if (block.state == Block::State::Empty ||
                (block.state != Block::State::Reading && rankOf(block.index) >= ahead)) {
                return {&block, index};
            }
        }
        // Every slot is wanted or still being read: the next call finds one.
        return {};
    }
    return {};
}

void Mixdown::ReadAhead() {
    std::unique_lock lock(mutex_);
    for (Wanted next = NextToRead(); next.slot != nullptr; next = NextToRead()) {
        Block& block = *next.slot;
        if (stream_->current == block.samples.data()) {
            stream_->current = nullptr;
        }
        block.index = next.index;
        block.state = Block::State::Reading;
        // Kept alive through the read, even if other music replaces it meanwhile.
        std::shared_ptr<Stream> stream = stream_;
        const std::span out(block.samples.data(),
                            BlockFrames(next.index) * static_cast<std::size_t>(music_.channels));
        lock.unlock();
        const bool read = stream->read(next.index * kBlockFrames, out);
        lock.lock();
        block.state = read ? Block::State::Ready : Block::State::Failed;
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
    const auto channels = static_cast<std::size_t>(music_.channels);
    if (!stream_) {
        return &music_.samples[channels * music_.position];
    }
    Stream& stream = *stream_;
    const std::size_t position = music_.position;
    if (stream.current == nullptr || position < stream.currentFirst ||
        position >= stream.currentEnd) {
        stream.current = nullptr;
        const std::size_t index = position / kBlockFrames;
        for (const Block& block : stream.blocks) {
            if (block.index != index) {
                continue;
            }
            if (block.state == Block::State::Failed) {
                failed = true;
                return nullptr;
            }
            if (block.state == Block::State::Ready) {
                stream.current = block.samples.data();
                stream.currentFirst = index * kBlockFrames;
                stream.currentEnd = stream.currentFirst + BlockFrames(index);
                break;
            }
        }
        if (stream.current == nullptr) {
            return nullptr;
        }
    }
    return stream.current + channels * (position - stream.currentFirst);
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
            for (Block& block : stream_->blocks) {
                if (block.state == Block::State::Failed) {
                    block.state = Block::State::Empty;
                }
            }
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
    const std::size_t block = music_.position / kBlockFrames;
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
    const bool wake = stream_ && (waiting || music_.position / kBlockFrames != block);
    lock.unlock();
    if (wake) {
        readAhead_.notify_one();
    }
}

} // namespace app
