#pragma once

// The game's sound is made here at start-up rather than shipped as files: every cue and the
// music are rendered from a few oscillators, noise and envelopes, the same bytes on every run.
// The primitives are in Signal.*, the cues' recipes in CueRecipes.cpp, the score and its
// arranger in Music.cpp.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace app {

// Interleaved signed 16-bit PCM, the layout SDL_mixer takes as a chunk.
struct Pcm {
    int sampleRate = 44100;
    int channels = 2;
    std::vector<std::int16_t> samples; // interleaved

    // Samples per channel; zero when the channel count is not positive.
    [[nodiscard]] std::size_t Frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
};

// Renders one cue as stereo PCM that starts and ends in silence; throws std::invalid_argument
// for a name not in cues::kCues or a sample rate outside 8000-192000 Hz.
Pcm SynthesizeCue(std::string_view cue, int sampleRate = 44100);

// Renders the sting of a decided match's end, the one sound that is not a cue of the game, as
// stereo PCM that starts and ends in silence; throws std::invalid_argument for a sample rate
// outside 8000-192000 Hz.
Pcm SynthesizeMatchSting(int sampleRate = 44100);

// Renders the background music as a stereo loop whose last frame runs on into its first;
// throws std::invalid_argument for a sample rate outside 8000-192000 Hz.
Pcm SynthesizeMusic(int sampleRate = 44100);
// The same music handed to `sink` in order, a piece of interleaved frames at a time, so that it
// can be written out without being held whole; the same throws.
using MusicSink = std::function<void(std::span<const std::int16_t>)>;
void SynthesizeMusic(int sampleRate, const MusicSink& sink);
// How many frames the music is at sampleRate; the same throws.
std::size_t MusicFrames(int sampleRate);

} // namespace app
