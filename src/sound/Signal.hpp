#pragma once

// The signal primitives every sound of the game is built from: oscillators with envelopes,
// filtered noise, a swept band-pass, and the step from floating point to 16-bit samples. The cue
// recipes and the music arranger share them; nothing here knows a cue or a note of the score.

#include "sound/Synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace app::synth {

using Buffer = std::vector<float>;

constexpr float kPi = 3.14159265358979f;

// Throws std::invalid_argument for a rate outside 8000-192000 Hz.
void CheckSampleRate(int sampleRate);

// Whole samples in `seconds` at `rate`, rounded; none for a negative time.
inline std::size_t Samples(float seconds, float rate) {
    return static_cast<std::size_t>(std::lround(std::max(seconds, 0.0f) * rate));
}

// Equal temperament, A4 (MIDI 69) at 440 Hz.
inline float MidiToHz(int note) {
    return 440.0f * std::exp2(static_cast<float>(note - 69) / 12.0f);
}

// Filters and oscillators above ~0.45 of the rate alias or turn unstable; low rates clamp here.
inline float ClampHz(float hz, float rate) {
    return std::clamp(hz, 1.0f, 0.45f * rate);
}

// 1 at phase 0 and 1, -1 at phase 0.5.
inline float Triangle(float phase) {
    return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
}

// xorshift32: tiny, fast and identical everywhere, so the same seed gives the same cue.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed != 0 ? seed : 1u) {}

    // A value in [-1, 1).
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(static_cast<std::int32_t>(state)) * (1.0f / 2147483648.0f);
    }

private:
    std::uint32_t state = 1;
};

// Adds `length` values from `next(k)` into `out` from `start`. A loop wraps round its end so a
// tail that overhangs sounds at the start; a one-shot drops what falls past its end.
template <typename Next>
void Mix(Buffer& out, std::size_t start, std::size_t length, bool wrap, Next&& next) {
    const std::size_t size = out.size();
    if (size == 0 || (!wrap && start >= size)) {
        return;
    }
    std::size_t index = start % size;
    for (std::size_t k = 0; k < length; ++k) {
        if (index == size) {
            if (!wrap) {
                return;
            }
            index = 0;
        }
        out[index] += next(k);
        ++index;
    }
}

// An attack, a decay towards a sustained level, and a release that closes the note.
struct Envelope {
    float attack = 0.004f; // seconds from silence to full level
    float decay = 0.08f;   // time constant of the fall towards sustain, seconds
    float sustain = 0.7f;  // level held after the decay, 0-1
    float release = 0.02f; // seconds of the closing ramp, which reaches zero on the last sample
};

// The oscillators: a band-limited pulse of any duty, a triangle and a sine.
enum class Wave { Pulse, Triangle, Sine };

// A voice of one oscillator under an envelope, with an optional slide, vibrato and chop.
struct Tone {
    Wave wave = Wave::Pulse;
    float duty = 0.5f;
    float hz = 440.0f;
    float endHz = 0.0f; // pitch reached at the end by an exponential slide; 0 holds the pitch
    float gain = 1.0f;
    Envelope envelope;
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f; // fraction of the pitch
    float chopHz = 0.0f;       // rate of a hard tremolo that makes a voice sound mechanical
};

// Adds `tone` for `length` samples from `start`; a loop (`wrap`) takes a tail that overhangs its
// end round to its start.
void AddTone(Buffer& out, float rate, std::size_t start, std::size_t length, const Tone& tone,
             bool wrap = false);

// A shaped burst of noise.
struct Burst {
    float gain = 1.0f;
    Envelope envelope;
    float lowHz = 8000.0f; // low-pass cutoff at the start
    float lowEndHz = 0.0f; // low-pass cutoff at the end; 0 holds it
    float highHz = 0.0f;   // high-pass cutoff; 0 for none
    float holdHz = 0.0f;   // sample-and-hold rate, for retro crunch; 0 for plain noise
    float holdEndHz = 0.0f;
};

// Filtered noise: two one-pole low-passes in a row, an optional high-pass and sample-and-hold.
void AddNoise(Buffer& out, float rate, std::size_t start, std::size_t length, const Burst& burst,
              Noise& noise, bool wrap = false);

// Noise through a resonant band-pass whose centre sweeps up and back: the air of a blade.
void AddSwish(Buffer& out, float rate, std::size_t length, float fromHz, float toHz, float gain,
              Noise& noise);

// A note of a jingle: start and length in seconds, MIDI pitch.
struct Note {
    float start = 0.0f;
    float length = 0.0f;
    int midi = 60;
};

// Each note in `voice`, at its own pitch.
void AddNotes(Buffer& out, float rate, std::span<const Note> notes, Tone voice);

// A sample of full scale at 1, clipped beyond.
inline std::int16_t ToSample(float v) {
    const float scaled = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
    // Rounds half away from zero by hand: lrint is a library call, and this runs per sample.
    return static_cast<std::int16_t>(scaled + (scaled < 0.0f ? -0.5f : 0.5f));
}

// A stereo frame before it is scaled and turned into samples.
struct Frame {
    float left = 0.0f;
    float right = 0.0f;
};

} // namespace app::synth
