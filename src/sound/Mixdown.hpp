#pragma once

// The game's own mix of its synthesised sounds: each cue at its level in the mix, the music as a
// bed under them that dips while a cue sounds, and a limiter on the sum so that nothing the
// player hears ever reaches full scale. SdlAudio feeds the device from it; tests render it
// offline, sample for sample the same.

#include "sound/MusicStream.hpp"
#include "sound/Synth.hpp"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The sting the result screen plays when a decided match's text shows. It is the window's own
// sound, not one of the game's cues, so headless runs and dumps never see it.
inline constexpr std::string_view kMatchSting = "MatchSting";

// The loudest sample the limiter lets through, as a share of full scale (-1.4 dBFS).
inline constexpr float kMixCeiling = 0.85f;

// The level in decibels at which a sound sits in the mix, applied to its clip as synthesised:
// interface clicks above the music, hits and the explosion above the clicks, the outcome
// jingles and the match sting on top. A cue's is in cues::kCues; unknown names get the clicks'
// level.
float MixLevelDecibels(std::string_view sound);
// The music's level, the bed under every cue.
float MusicLevelDecibels();
// How far the music dips while any cue sounds.
inline constexpr float kDuckDecibels = -5;

class Mixdown {
public:
    explicit Mixdown(int sampleRate);

    // Keeps a sound under its name, at MixLevelDecibels(name). Stereo or mono PCM at the
    // mixdown's rate; other PCM is refused with std::invalid_argument. Stereo whose two
    // channels are the same throughout is kept once.
    // Either may arrive from another thread while the mixdown is being played.
    void AddSound(const std::string& name, Pcm pcm);
    // Music asked for before it arrived starts from its beginning as it arrives.
    void SetMusic(Pcm pcm);

    // Fills out with interleaved samples from frame `first` on; false when they cannot be read.
    using FrameReader = MusicStream::FrameReader;
    // Music of `frames` frames (1 or 2 channels) read as it plays, a fraction of a second at a
    // time, rather than held whole: the loop is megabytes. Refused like SetMusic's PCM. Its
    // first block is read here, on the caller's thread; the rest only by ReadAhead, never by
    // the thread that renders, so a slow disk cannot hold up the device.
    void StreamMusic(int sampleRate, int channels, std::size_t frames, FrameReader read);
    // Reads every block of the streamed music that the next second or so will play and that is
    // not held yet, each without the lock, so the renderer goes on meanwhile. Call from one
    // thread at a time, other than the renderer's; does nothing for music held whole.
    void ReadAhead();
    // Waits until ReadAhead has a block to read (true) or StopReadingAhead was called (false).
    bool WaitToReadAhead();
    void StopReadingAhead();
    // True, once, after streamed music could not be read; it has stopped.
    bool TakeMusicFailure();
    [[nodiscard]] bool Has(std::string_view name) const;

    // Starts a sound from its beginning, cutting it short if it still sounds.
    void Play(std::string_view name);
    void Stop(std::string_view name);
    // Starts the music looping from its beginning.
    void PlayMusic();
    void StopMusic();
    // Linear gains from the mixer's volumes, applied from the next rendered sample.
    void SetGains(float effects, float music);

    // Fills frames stereo frames of signed 16-bit samples: the sounding cues, the ducked music,
    // then the limiter. Safe to call from the audio thread while the main thread plays sounds.
    void Render(std::int16_t* out, std::size_t frames);

private:
    struct Voice {
        std::vector<std::int16_t> samples; // interleaved, `channels` to a frame
        int channels = 2;
        std::size_t frames = 0;
        float level = 1;
        std::size_t position = 0;
        bool playing = false;
    };
    void CheckFormat(int sampleRate, int channels) const;
    static Voice Keep(Pcm pcm, float level);
    // Points at the frame at the music's position; nullptr when its block is not read yet, or
    // could not be read (then `failed`).
    const std::int16_t* MusicFrame(bool& failed);
    // The block ReadAhead should read next; none while no music streams or reading stopped.
    MusicStream::Wanted NextToRead() const;

    int sampleRate_;
    std::map<std::string, Voice, std::less<>> sounds_;
    Voice music_;
    std::shared_ptr<MusicStream> stream_; // set while the music streams
    bool musicWanted_ = false;
    bool stopReading_ = false;
    std::condition_variable readAhead_;
    // Set by the audio thread, taken by the frame loop's every frame: no lock needed for a flag.
    std::atomic<bool> musicFailed_{false};
    float effectsGain_ = 1;
    float musicGain_ = 1;
    float duck_ = 1;
    float limiter_ = 1;
    float duckAttack_ = 0;
    float duckRelease_ = 0;
    float limiterRelease_ = 0;
    mutable std::mutex mutex_;
};

} // namespace app
