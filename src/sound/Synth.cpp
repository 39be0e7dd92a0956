#include "sound/Synth.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

namespace app {
namespace {

using Buffer = std::vector<float>;

constexpr float kPi = 3.14159265358979f;
constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 192000;

void CheckSampleRate(int sampleRate) {
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) {
        throw std::invalid_argument("synth: sample rate " + std::to_string(sampleRate) +
                                    " Hz is outside 8000-192000 Hz");
    }
}

std::size_t Samples(float seconds, float rate) {
    return static_cast<std::size_t>(std::lround(std::max(seconds, 0.0f) * rate));
}

float MidiToHz(int note) {
    return 440.0f * std::exp2(static_cast<float>(note - 69) / 12.0f);
}

// Filters and oscillators above ~0.45 of the rate alias or turn unstable; low rates clamp here.
float ClampHz(float hz, float rate) {
    return std::clamp(hz, 1.0f, 0.45f * rate);
}

// 1 at phase 0 and 1, -1 at phase 0.5.
float Triangle(float phase) {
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

struct Envelope {
    float attack = 0.004f; // seconds from silence to full level
    float decay = 0.08f;   // time constant of the fall towards sustain, seconds
    float sustain = 0.7f;  // level held after the decay, 0-1
    float release = 0.02f; // seconds of the closing ramp, which reaches zero on the last sample
};

// Walks an Envelope over a note of known length. The release ends exactly on the last sample
// and the attack starts from zero, so notes laid end to end never leave a step in the wave.
class EnvelopeRun {
public:
    EnvelopeRun(const Envelope& envelope, std::size_t length, float rate)
        : sustain(envelope.sustain), attackSamples(std::max(1.0f, envelope.attack * rate)),
          attackStep(1.0f / attackSamples),
          releaseStep(
              1.0f / std::max(1.0f, std::min(envelope.release * rate, static_cast<float>(length)))),
          decayStep(std::exp(-1.0f / std::max(1.0f, envelope.decay * rate))),
          last(static_cast<float>(length) - 1.0f) {}

    float Next(std::size_t k) {
        const auto t = static_cast<float>(k);
        const float attack = std::min(1.0f, t * attackStep);
        if (t >= attackSamples) {
            falling *= decayStep;
        }
        const float release = std::clamp((last - t) * releaseStep, 0.0f, 1.0f);
        return attack * (sustain + (1.0f - sustain) * falling) * release;
    }

private:
    float sustain = 0.7f;
    float attackSamples = 1.0f;
    float attackStep = 1.0f;
    float releaseStep = 1.0f;
    float decayStep = 0.0f;
    float last = 0.0f;
    float falling = 1.0f;
};

enum class Wave { Pulse, Triangle, Sine };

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

// Smooths the pulse's edges over one sample so high notes do not alias into noise.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

void AddTone(Buffer& out, float rate, std::size_t start, std::size_t length, const Tone& tone,
             bool wrap = false) {
    if (length == 0) {
        return;
    }
    EnvelopeRun envelope(tone.envelope, length, rate);
    const float slide = tone.endHz > 0.0f
                            ? std::pow(tone.endHz / tone.hz, 1.0f / static_cast<float>(length))
                            : 1.0f;
    // A triangle starting a quarter in starts at zero, as the other waves do.
    float phase = tone.wave == Wave::Triangle ? 0.25f : 0.0f;
    // Pitch is carried as the phase step per sample, which the slide scales multiplicatively.
    float step = tone.hz / rate;
    const float maxStep = ClampHz(rate, rate) / rate;
    float vibratoPhase = 0.0f;
    const float vibratoStep = tone.vibratoHz / rate;
    float chopPhase = 0.0f;
    const float chopStep = tone.chopHz / rate;
    const float dc = 2.0f * tone.duty - 1.0f;
    Mix(out, start, length, wrap, [&](std::size_t k) {
        float dt = step;
        if (tone.vibratoDepth > 0.0f) {
            dt *= 1.0f + tone.vibratoDepth * Triangle(vibratoPhase);
            vibratoPhase += vibratoStep;
            if (vibratoPhase >= 1.0f) {
                vibratoPhase -= 1.0f;
            }
        }
        dt = std::min(dt, maxStep);
        float value = 0.0f;
        switch (tone.wave) {
        case Wave::Pulse: {
            const float sinceFall =
                phase < tone.duty ? phase + 1.0f - tone.duty : phase - tone.duty;
            value = (phase < tone.duty ? 1.0f : -1.0f) + PolyBlep(phase, dt) -
                    PolyBlep(sinceFall, dt) - dc;
            break;
        }
        case Wave::Triangle:
            value = Triangle(phase);
            break;
        case Wave::Sine:
            value = std::sin(2.0f * kPi * phase);
            break;
        }
        phase += dt;
        if (phase >= 1.0f) {
            phase -= 1.0f;
        }
        step *= slide;
        float level = envelope.Next(k) * tone.gain;
        if (tone.chopHz > 0.0f) {
            // A clipped triangle: a trapezoid chop, hard enough to stutter but without clicks.
            const float chop = std::clamp(3.0f * Triangle(chopPhase), -1.0f, 1.0f);
            level *= 0.65f + 0.35f * chop;
            chopPhase += chopStep;
            if (chopPhase >= 1.0f) {
                chopPhase -= 1.0f;
            }
        }
        return value * level;
    });
}

struct Burst {
    float gain = 1.0f;
    Envelope envelope;
    float lowHz = 8000.0f; // low-pass cutoff at the start
    float lowEndHz = 0.0f; // low-pass cutoff at the end; 0 holds it
    float highHz = 0.0f;   // high-pass cutoff; 0 for none
    float holdHz = 0.0f;   // sample-and-hold rate, for retro crunch; 0 for plain noise
    float holdEndHz = 0.0f;
};

float OnePoleCoefficient(float hz, float rate) {
    return 1.0f - std::exp(-2.0f * kPi * ClampHz(hz, rate) / rate);
}

// Filtered noise: two one-pole low-passes in a row, an optional high-pass and sample-and-hold.
void AddNoise(Buffer& out, float rate, std::size_t start, std::size_t length, const Burst& burst,
              Noise& noise, bool wrap = false) {
    if (length == 0) {
        return;
    }
    EnvelopeRun envelope(burst.envelope, length, rate);
    const auto steps = static_cast<float>(length);
    const float lowSlide =
        burst.lowEndHz > 0.0f ? std::pow(burst.lowEndHz / burst.lowHz, 1.0f / steps) : 1.0f;
    const float holdSlide =
        burst.holdEndHz > 0.0f ? std::pow(burst.holdEndHz / burst.holdHz, 1.0f / steps) : 1.0f;
    const float high = burst.highHz > 0.0f ? OnePoleCoefficient(burst.highHz, rate) : 0.0f;
    float lowHz = burst.lowHz;
    float low = OnePoleCoefficient(lowHz, rate);
    float holdHz = burst.holdHz;
    float holdPhase = 1.0f;
    float held = 0.0f;
    float first = 0.0f;
    float second = 0.0f;
    float highState = 0.0f;
    Mix(out, start, length, wrap, [&](std::size_t k) {
        float x = 0.0f;
        if (holdHz > 0.0f) {
            holdPhase += holdHz / rate;
            if (holdPhase >= 1.0f) {
                holdPhase -= std::floor(holdPhase);
                held = noise.Next();
            }
            x = held;
            holdHz *= holdSlide;
        } else {
            x = noise.Next();
        }
        if (lowSlide != 1.0f) {
            lowHz *= lowSlide;
            low = OnePoleCoefficient(lowHz, rate);
        }
        first += low * (x - first);
        second += low * (first - second);
        float y = second;
        if (high > 0.0f) {
            highState += high * (y - highState);
            y -= highState;
        }
        return y * envelope.Next(k) * burst.gain;
    });
}

// Noise through a resonant band-pass whose centre sweeps up and back: the air of a blade.
void AddSwish(Buffer& out, float rate, std::size_t length, float fromHz, float toHz, float gain,
              Noise& noise) {
    const auto steps = static_cast<float>(length);
    const float slide = std::pow(toHz / fromHz, 1.0f / steps);
    const float damping = 1.0f / 2.5f; // 1 / Q
    float hz = fromHz;
    float s1 = 0.0f;
    float s2 = 0.0f;
    Mix(out, 0, length, false, [&](std::size_t k) {
        // Topology-preserving state-variable filter: stays stable while its cutoff moves.
        const float g = std::tan(kPi * ClampHz(hz, rate) / rate);
        const float a1 = 1.0f / (1.0f + g * (g + damping));
        const float a2 = g * a1;
        const float a3 = g * a2;
        const float v3 = noise.Next() - s2;
        const float v1 = a1 * s1 + a2 * v3;
        const float v2 = s2 + a2 * s1 + a3 * v3;
        s1 = 2.0f * v1 - s1;
        s2 = 2.0f * v2 - s2;
        hz *= slide;
        // Swells fast, fades slower: the whoosh passes the ear.
        const float x = static_cast<float>(k) / steps;
        const float swell = x < 0.35f ? std::sin(0.5f * kPi * x / 0.35f)
                                      : std::cos(0.5f * kPi * (x - 0.35f) / 0.65f);
        return v1 * swell * swell * gain;
    });
}

// A note of a jingle: start and length in seconds, MIDI pitch.
struct Note {
    float start = 0.0f;
    float length = 0.0f;
    int midi = 60;
};

void AddNotes(Buffer& out, float rate, std::span<const Note> notes, Tone voice) {
    for (const Note& note : notes) {
        voice.hz = MidiToHz(note.midi);
        AddTone(out, rate, Samples(note.start, rate), Samples(note.length, rate), voice);
    }
}

std::int16_t ToSample(float v) {
    const float scaled = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
    // Rounds half away from zero by hand: lrint is a library call, and this runs per sample.
    return static_cast<std::int16_t>(scaled + (scaled < 0.0f ? -0.5f : 0.5f));
}

struct Frame {
    float left = 0.0f;
    float right = 0.0f;
};

// Scales the frames that `frame(i)` yields to `peak` of full scale, keeping headroom however the
// voices added up. `frame` is called twice per frame, so the mix needs no buffer of its own.
template <typename MakeFrame>
Pcm ToStereo(std::size_t frames, int sampleRate, float peak, MakeFrame&& frame) {
    float loudest = 0.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        const Frame f = frame(i);
        loudest = std::max({loudest, std::fabs(f.left), std::fabs(f.right)});
    }
    const float scale = loudest > 0.0f ? peak / loudest : 0.0f;
    Pcm pcm;
    pcm.sampleRate = sampleRate;
    pcm.channels = 2;
    pcm.samples.resize(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const Frame f = frame(i);
        pcm.samples[2 * i] = ToSample(f.left * scale);
        pcm.samples[2 * i + 1] = ToSample(f.right * scale);
    }
    return pcm;
}

// A cue ends with short fades on top of its notes' own envelopes, so a cue cut short by a
// voice that overhangs the buffer still starts and stops in silence.
Pcm FinishCue(Buffer mono, int sampleRate, float peak) {
    const auto rate = static_cast<float>(sampleRate);
    const std::size_t fadeIn = std::min(mono.size(), Samples(0.002f, rate));
    const std::size_t fadeOut = std::min(mono.size(), Samples(0.008f, rate));
    for (std::size_t i = 0; i < fadeIn; ++i) {
        mono[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
    }
    for (std::size_t i = 0; i < fadeOut; ++i) {
        mono[mono.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
    }
    return ToStereo(mono.size(), sampleRate, peak, [&](std::size_t i) {
        return Frame{mono[i], mono[i]};
    });
}

// Confirm: two quick rising blips.
Pcm Ui2(int sampleRate) {
    const auto rate = static_cast<float>(sampleRate);
    Buffer out(Samples(0.08f, rate));
    Tone blip{.wave = Wave::Pulse,
              .duty = 0.25f,
              .envelope = {.attack = 0.001f, .decay = 0.03f, .sustain = 0.5f, .release = 0.008f}};
    blip.hz = MidiToHz(83);
    AddTone(out, rate, 0, Samples(0.035f, rate), blip);
    blip.hz = MidiToHz(88);
    AddTone(out, rate, Samples(0.035f, rate), Samples(0.045f, rate), blip);
    return FinishCue(std::move(out), sampleRate, 0.35f);
}

// Choose: one falling pip with a tick of noise on its front.
Pcm Ui3(int sampleRate) {
    const auto rate = static_cast<float>(sampleRate);
    Noise noise(0x5eed0003u);
    Buffer out(Samples(0.05f, rate));
    AddTone(
        out, rate, 0, out.size(),
        Tone{.wave = Wave::Triangle,
             .hz = 1800.0f,
             .endHz = 700.0f,
             .envelope = {.attack = 0.001f, .decay = 0.02f, .sustain = 0.2f, .release = 0.01f}});
    AddNoise(
        out, rate, 0, Samples(0.006f, rate),
        Burst{.gain = 1.5f,
              .envelope = {.attack = 0.0005f, .decay = 0.002f, .sustain = 0.0f, .release = 0.001f},
              .lowHz = 9000.0f},
        noise);
    return FinishCue(std::move(out), sampleRate, 0.45f);
}

// Back: two soft falling tones, the mirror of confirm in a rounder wave.
Pcm Ui4(int sampleRate) {
    const auto rate = static_cast<float>(sampleRate);
    Buffer out(Samples(0.1f, rate));
    Tone tone{.wave = Wave::Triangle,
              .envelope = {.attack = 0.002f, .decay = 0.03f, .sustain = 0.3f, .release = 0.012f}};
    tone.hz = MidiToHz(86);
    AddTone(out, rate, 0, Samples(0.045f, rate), tone);
    tone.hz = MidiToHz(79);
    AddTone(out, rate, Samples(0.045f, rate), Samples(0.055f, rate), tone);
    return FinishCue(std::move(out), sampleRate, 0.4f);
}

// Hit: a square diving in pitch over a crunchy noise smack.
Pcm HitHurt(int sampleRate) {
    const auto rate = static_cast<float>(sampleRate);
    Noise noise(0x5eed0004u);
    Buffer out(Samples(0.25f, rate));
    AddTone(
        out, rate, 0, Samples(0.22f, rate),
        Tone{.wave = Wave::Pulse,
             .duty = 0.5f,
             .hz = 520.0f,
             .endHz = 70.0f,
             .envelope = {.attack = 0.001f, .decay = 0.06f, .sustain = 0.0f, .release = 0.03f}});
    AddNoise(
        out, rate, 0, Samples(0.09f, rate),
        Burst{.gain = 2.0f,
              .envelope = {.attack = 0.001f, .decay = 0.025f, .sustain = 0.0f, .release = 0.02f},
              .lowHz = 7000.0f,
              .lowEndHz = 900.0f,
              .holdHz = 9000.0f,
              .holdEndHz = 2000.0f},
        noise);
    return FinishCue(std::move(out), sampleRate, 0.8f);
}

// Explosion: crunchy noise under a closing low-pass, with a low thump beneath it.
Pcm Explosion(int sampleRate) {
    const auto rate = static_cast<float>(sampleRate);
    Noise noise(0x5eed0005u);
    Buffer out(Samples(0.8f, rate));
    AddNoise(
        out, rate, 0, out.size(),
        Burst{.gain = 2.5f,
              .envelope = {.attack = 0.003f, .decay = 0.22f, .sustain = 0.0f, .release = 0.15f},
              .lowHz = 5000.0f,
              .lowEndHz = 150.0f,
              .holdHz = 6000.0f,
              .holdEndHz = 500.0f},
        noise);
    AddTone(out, rate, 0, Samples(0.4f, rate),
            Tone{.wave = Wave::Sine,
                 .hz = 90.0f,
                 .endHz = 35.0f,
                 .gain = 0.7f,
                 .envelope = {.attack = 0.002f, .decay = 0.12f, .sustain = 0.0f, .release = 0.1f}});
    return FinishCue(std::move(out), sampleRate, 0.8f);
}

// Swish: band-passed noise sweeping upwards.
Pcm Sword(int sampleRate) {
    const auto rate = static_cast<float>(sampleRate);
    Noise noise(0x5eed0006u);
    Buffer out(Samples(0.3f, rate));
    AddSwish(out, rate, out.size(), 700.0f, 5500.0f, 1.0f, noise);
    return FinishCue(std::move(out), sampleRate, 0.7f);
}

constexpr Envelope kJingleEnvelope{
    .attack = 0.004f, .decay = 0.12f, .sustain = 0.6f, .release = 0.04f};

// Player one wins: a bright major arpeggio climbing to a held top note.
Pcm PlayerOneWins(int sampleRate) {
    const auto rate = static_cast<float>(sampleRate);
    Buffer out(Samples(1.2f, rate));
    constexpr Note kLead[] = {{0.0f, 0.1f, 72},  {0.1f, 0.1f, 76}, {0.2f, 0.1f, 79},
                              {0.3f, 0.15f, 84}, {0.5f, 0.1f, 79}, {0.6f, 0.6f, 84}};
    constexpr Note kHarmony[] = {{0.6f, 0.6f, 76}};
    constexpr Note kBass[] = {{0.0f, 0.45f, 48}, {0.5f, 0.1f, 55}, {0.6f, 0.6f, 60}};
    AddNotes(out, rate, kLead,
             Tone{.duty = 0.25f,
                  .gain = 0.5f,
                  .envelope = kJingleEnvelope,
                  .vibratoHz = 6.0f,
                  .vibratoDepth = 0.004f});
    AddNotes(out, rate, kHarmony, Tone{.duty = 0.25f, .gain = 0.25f, .envelope = kJingleEnvelope});
    AddNotes(out, rate, kBass,
             Tone{.wave = Wave::Triangle, .gain = 0.6f, .envelope = kJingleEnvelope});
    return FinishCue(std::move(out), sampleRate, 0.7f);
}

// Player two wins: a bouncing "ta-ta-ta-taa" in another key and a hollower square.
Pcm PlayerTwoWins(int sampleRate) {
    const auto rate = static_cast<float>(sampleRate);
    Buffer out(Samples(1.15f, rate));
    constexpr Note kLead[] = {{0.0f, 0.11f, 79},  {0.12f, 0.11f, 79}, {0.24f, 0.11f, 81},
                              {0.36f, 0.11f, 83}, {0.48f, 0.12f, 81}, {0.62f, 0.53f, 86}};
    constexpr Note kHarmony[] = {{0.62f, 0.53f, 83}};
    constexpr Note kBass[] = {
        {0.0f, 0.22f, 43}, {0.24f, 0.22f, 50}, {0.48f, 0.12f, 54}, {0.62f, 0.53f, 55}};
    AddNotes(out, rate, kLead,
             Tone{.duty = 0.5f,
                  .gain = 0.45f,
                  .envelope = kJingleEnvelope,
                  .vibratoHz = 5.0f,
                  .vibratoDepth = 0.005f});
    AddNotes(out, rate, kHarmony, Tone{.duty = 0.125f, .gain = 0.22f, .envelope = kJingleEnvelope});
    AddNotes(out, rate, kBass,
             Tone{.wave = Wave::Triangle, .gain = 0.6f, .envelope = kJingleEnvelope});
    return FinishCue(std::move(out), sampleRate, 0.55f);
}

// Computer wins: a thin, chopped voice stepping down and sagging at the end.
Pcm ComputerWins(int sampleRate) {
    const auto rate = static_cast<float>(sampleRate);
    Buffer out(Samples(1.3f, rate));
    constexpr Note kLead[] = {{0.0f, 0.2f, 67}, {0.2f, 0.2f, 66}, {0.4f, 0.2f, 65}};
    constexpr Note kBass[] = {{0.0f, 0.6f, 43}, {0.6f, 0.7f, 40}};
    const Tone robot{
        .duty = 0.125f,
        .gain = 0.5f,
        .envelope = {.attack = 0.003f, .decay = 0.3f, .sustain = 0.8f, .release = 0.02f},
        .chopHz = 24.0f};
    AddNotes(out, rate, kLead, robot);
    Tone sag = robot;
    sag.hz = MidiToHz(64);
    sag.endHz = MidiToHz(58);
    sag.envelope.release = 0.15f;
    AddTone(out, rate, Samples(0.6f, rate), Samples(0.7f, rate), sag);
    AddNotes(out, rate, kBass,
             Tone{.wave = Wave::Triangle, .gain = 0.55f, .envelope = kJingleEnvelope});
    return FinishCue(std::move(out), sampleRate, 0.7f);
}

// Draw: two plain tones a fourth apart, neither rising nor falling far.
Pcm Draw(int sampleRate) {
    const auto rate = static_cast<float>(sampleRate);
    Buffer out(Samples(0.95f, rate));
    constexpr Note kTones[] = {{0.0f, 0.32f, 76}, {0.35f, 0.6f, 71}};
    const Envelope bell{.attack = 0.004f, .decay = 0.2f, .sustain = 0.35f, .release = 0.08f};
    AddNotes(out, rate, kTones, Tone{.wave = Wave::Triangle, .gain = 0.7f, .envelope = bell});
    AddNotes(out, rate, kTones, Tone{.duty = 0.5f, .gain = 0.15f, .envelope = bell});
    return FinishCue(std::move(out), sampleRate, 0.6f);
}

// Match end: a brass-like stab of a full chord, struck twice, over a swelling cymbal wash.
Pcm MatchSting(int sampleRate) {
    const auto rate = static_cast<float>(sampleRate);
    Noise noise(0x5eed0011u);
    Buffer out(Samples(1.4f, rate));
    const Envelope stab{.attack = 0.006f, .decay = 0.09f, .sustain = 0.45f, .release = 0.05f};
    constexpr Note kChord[] = {{0.0f, 0.12f, 60}, {0.0f, 0.12f, 64}, {0.0f, 0.12f, 67},
                               {0.16f, 1.1f, 60}, {0.16f, 1.1f, 64}, {0.16f, 1.1f, 67},
                               {0.16f, 1.1f, 72}};
    AddNotes(out, rate, kChord,
             Tone{.duty = 0.3f,
                  .gain = 0.22f,
                  .envelope = stab,
                  .vibratoHz = 5.0f,
                  .vibratoDepth = 0.004f});
    constexpr Note kRoot[] = {{0.0f, 0.12f, 36}, {0.16f, 1.1f, 36}};
    AddNotes(out, rate, kRoot, Tone{.wave = Wave::Triangle, .gain = 0.6f, .envelope = stab});
    AddNoise(out, rate, Samples(0.16f, rate), Samples(1.2f, rate),
             Burst{.gain = 0.5f,
                   .envelope = {.attack = 0.002f, .decay = 0.45f, .sustain = 0.0f, .release = 0.3f},
                   .lowHz = 11000.0f,
                   .lowEndHz = 6000.0f,
                   .highHz = 3000.0f},
             noise);
    return FinishCue(std::move(out), sampleRate, 0.7f);
}

using CueBuilder = Pcm (*)(int sampleRate);

constexpr std::pair<std::string_view, CueBuilder> kCueBuilders[] = {
    {"UI2", Ui2},
    {"UI3", Ui3},
    {"UI4", Ui4},
    {"HitHurt3", HitHurt},
    {"explosion1", Explosion},
    {"sword01", Sword},
    {"RPSPlayerOneWinsBit", PlayerOneWins},
    {"RPSPlayerTwoWinsBit", PlayerTwoWins},
    {"RPSComputerWinsBit", ComputerWins},
    {"RPSDrawBit", Draw},
};

constexpr bool BuildersMatchNames() {
    if (std::size(kCueBuilders) != kCueNames.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kCueNames.size(); ++i) {
        if (kCueBuilders[i].first != kCueNames[i]) {
            return false;
        }
    }
    return true;
}
static_assert(BuildersMatchNames(), "every name in kCueNames needs a builder, in the same order");

// The music: four sections of 8 bars, each bar 16 sixteenth steps at 150 beats a minute, 51.2
// seconds in all: the theme, the theme again with a second voice a third under it, a bridge in
// A minor with a half-time beat, and the theme once more, which runs on into the first.
constexpr int kStepsPerBar = 16;
constexpr int kBars = 8;
constexpr int kSections = 4;
constexpr int kSteps = kStepsPerBar * kBars;
constexpr float kStepSeconds = 0.1f;

// A note of the loop, placed in sixteenth steps.
struct StepNote {
    int step = 0;
    int steps = 1;
    int midi = 60;
};

// The theme. Every lead note starts on a step and releases before the next, and the loop's last
// two notes start 2 and 4 steps before the end: the echo taps (2 and 4 steps) read silence or a
// note's first sample across the seam, so the loop joins without a step.
constexpr StepNote kLead[] = {
    // C
    {0, 2, 76},
    {2, 2, 79},
    {4, 4, 84},
    {8, 2, 83},
    {10, 2, 79},
    {12, 4, 76},
    // G
    {16, 2, 74},
    {18, 2, 79},
    {20, 4, 83},
    {24, 2, 81},
    {26, 2, 79},
    {28, 4, 74},
    // Am
    {32, 2, 72},
    {34, 2, 76},
    {36, 4, 81},
    {40, 2, 79},
    {42, 2, 76},
    {44, 2, 72},
    {46, 2, 76},
    // F
    {48, 2, 77},
    {50, 2, 81},
    {52, 6, 84},
    {58, 2, 81},
    {60, 4, 77},
    // C
    {64, 3, 79},
    {67, 1, 76},
    {68, 2, 79},
    {70, 2, 84},
    {72, 2, 86},
    {74, 2, 84},
    {76, 4, 79},
    // G
    {80, 2, 83},
    {82, 2, 81},
    {84, 2, 79},
    {86, 2, 74},
    {88, 4, 79},
    {92, 4, 83},
    // F
    {96, 2, 81},
    {98, 2, 84},
    {100, 2, 81},
    {102, 2, 77},
    {104, 2, 76},
    {106, 2, 77},
    {108, 4, 81},
    // G, walking back down to the opening E
    {112, 4, 79},
    {116, 2, 77},
    {118, 2, 76},
    {120, 4, 74},
    {124, 2, 71},
    {126, 2, 74},
};

// Bass in eighths, one row per bar: root and octave, with a walk in the last bar.
constexpr int kBass[kBars][8] = {
    {48, 60, 48, 60, 48, 60, 48, 60}, {43, 55, 43, 55, 43, 55, 43, 55},
    {45, 57, 45, 57, 45, 57, 45, 57}, {41, 53, 41, 53, 41, 53, 41, 53},
    {48, 60, 48, 60, 48, 60, 48, 60}, {43, 55, 43, 55, 43, 55, 43, 55},
    {41, 53, 41, 53, 41, 53, 41, 53}, {43, 55, 43, 55, 45, 47, 50, 47},
};

// Chord tones that the quiet arpeggio cycles through in sixteenths.
constexpr int kArpeggio[kBars][4] = {
    {60, 64, 67, 72}, {59, 62, 67, 71}, {57, 60, 64, 69}, {57, 60, 65, 69},
    {60, 64, 67, 72}, {59, 62, 67, 71}, {57, 60, 65, 69}, {59, 62, 67, 71},
};

// The bridge's melody: longer notes over Am F C G Am F Dm G, climbing back to the theme.
constexpr StepNote kBridgeLead[] = {
    {0, 4, 69},   {4, 2, 72},   {6, 2, 71},   {8, 6, 69},   {14, 2, 67},  {16, 4, 65},
    {20, 2, 69},  {22, 2, 72},  {24, 8, 77},  {32, 4, 76},  {36, 2, 74},  {38, 2, 72},
    {40, 6, 74},  {46, 2, 76},  {48, 6, 79},  {54, 2, 77},  {56, 4, 76},  {60, 4, 74},
    {64, 4, 72},  {68, 2, 76},  {70, 2, 79},  {72, 6, 81},  {78, 2, 79},  {80, 4, 77},
    {84, 2, 76},  {86, 2, 77},  {88, 8, 81},  {96, 4, 77},  {100, 2, 76}, {102, 2, 74},
    {104, 6, 77}, {110, 2, 74}, {112, 4, 79}, {116, 4, 83}, {120, 4, 86}, {124, 2, 83},
};

// The bridge's bass leaps to the octave and the fifth instead of rocking on the root.
constexpr int kBridgeRoots[kBars] = {45, 41, 48, 43, 45, 41, 38, 43};
constexpr int kBridgeBassSteps[8] = {0, 0, 12, 0, 7, 0, 12, 7};

constexpr int kBridgeArpeggio[kBars][4] = {
    {57, 60, 64, 69}, {57, 60, 65, 69}, {60, 64, 67, 72}, {59, 62, 67, 71},
    {57, 60, 64, 69}, {57, 60, 65, 69}, {57, 62, 65, 69}, {59, 62, 67, 71},
};

// The note a third under a note of C major, so the second voice stays in the key.
int ThirdBelow(int midi) {
    constexpr int kScale[] = {0, 2, 4, 5, 7, 9, 11};
    const int octave = midi / 12;
    const int degree = midi % 12;
    int index = 0;
    while (index + 1 < 7 && kScale[index + 1] <= degree) {
        ++index;
    }
    const int below = index - 2;
    return below >= 0 ? octave * 12 + kScale[below] : (octave - 1) * 12 + kScale[below + 7];
}

enum class Drum { Kick, Snare, Hat };

struct Hit {
    int step = 0;
    Drum drum = Drum::Kick;
};

// One bar's beat; the last bar adds a snare fill that still dies away before the seam.
constexpr Hit kBeat[] = {
    {0, Drum::Kick}, {2, Drum::Hat},  {4, Drum::Snare},  {6, Drum::Hat},
    {8, Drum::Kick}, {10, Drum::Hat}, {12, Drum::Snare}, {14, Drum::Hat},
};
constexpr Hit kFill[] = {{10, Drum::Kick}, {13, Drum::Snare}, {14, Drum::Snare}};
// The bridge's half-time beat: the snare only on the bar's third beat.
constexpr Hit kHalfTime[] = {
    {0, Drum::Kick},  {2, Drum::Hat},  {4, Drum::Hat},   {6, Drum::Hat},
    {8, Drum::Snare}, {10, Drum::Hat}, {11, Drum::Kick}, {14, Drum::Hat},
};

void AddDrum(Buffer& out, float rate, std::size_t at, Drum drum, Noise& noise) {
    switch (drum) {
    case Drum::Kick:
        AddTone(
            out, rate, at, Samples(0.15f, rate),
            Tone{.wave = Wave::Sine,
                 .hz = 150.0f,
                 .endHz = 45.0f,
                 .gain = 0.8f,
                 .envelope = {.attack = 0.001f, .decay = 0.05f, .sustain = 0.0f, .release = 0.03f}},
            true);
        break;
    case Drum::Snare:
        AddNoise(
            out, rate, at, Samples(0.12f, rate),
            Burst{.gain = 0.9f,
                  .envelope = {.attack = 0.001f, .decay = 0.04f, .sustain = 0.0f, .release = 0.03f},
                  .lowHz = 7000.0f,
                  .lowEndHz = 3000.0f,
                  .highHz = 400.0f},
            noise, true);
        AddTone(
            out, rate, at, Samples(0.06f, rate),
            Tone{.wave = Wave::Triangle,
                 .hz = 210.0f,
                 .endHz = 160.0f,
                 .gain = 0.25f,
                 .envelope = {.attack = 0.001f, .decay = 0.02f, .sustain = 0.0f, .release = 0.02f}},
            true);
        break;
    case Drum::Hat:
        AddNoise(
            out, rate, at, Samples(0.035f, rate),
            Burst{
                .gain = 0.5f,
                .envelope = {.attack = 0.0005f, .decay = 0.01f, .sustain = 0.0f, .release = 0.01f},
                .lowHz = 12000.0f,
                .highHz = 6000.0f},
            noise, true);
        break;
    }
}

} // namespace

Pcm SynthesizeCue(std::string_view cue, int sampleRate) {
    CheckSampleRate(sampleRate);
    for (const auto& [name, build] : kCueBuilders) {
        if (name == cue) {
            return build(sampleRate);
        }
    }
    throw std::invalid_argument("synth: no sound cue named \"" + std::string(cue) + "\"");
}

Pcm SynthesizeMatchSting(int sampleRate) {
    CheckSampleRate(sampleRate);
    return MatchSting(sampleRate);
}

std::size_t MusicFrames(int sampleRate) {
    CheckSampleRate(sampleRate);
    // Whole samples per step, so every bar and the loop itself are an exact number of samples.
    return Samples(kStepSeconds, static_cast<float>(sampleRate)) * kSteps * kSections;
}

Pcm SynthesizeMusic(int sampleRate) {
    Pcm pcm;
    pcm.sampleRate = sampleRate;
    pcm.channels = 2;
    pcm.samples.reserve(2 * MusicFrames(sampleRate));
    SynthesizeMusic(sampleRate, [&pcm](std::span<const std::int16_t> piece) {
        pcm.samples.insert(pcm.samples.end(), piece.begin(), piece.end());
    });
    return pcm;
}

void SynthesizeMusic(int sampleRate, const MusicSink& sink) {
    CheckSampleRate(sampleRate);
    const auto rate = static_cast<float>(sampleRate);
    const std::size_t step = Samples(kStepSeconds, rate);
    const std::size_t section = step * kSteps;
    const std::size_t size = section * kSections;
    // The last section is the first again: the voices are kept for three sections only.
    const std::size_t kept = section * (kSections - 1);
    const std::size_t gap = Samples(0.012f, rate);
    Noise noise(0x5eed0100u);

    Buffer lead(kept);
    const Tone leadVoice{
        .duty = 0.25f,
        .gain = 0.32f,
        .envelope = {.attack = 0.005f, .decay = 0.15f, .sustain = 0.55f, .release = 0.03f},
        .vibratoHz = 5.5f,
        .vibratoDepth = 0.003f};
    const auto addLead = [&](std::span<const StepNote> notes, std::size_t at, Tone voice,
                             int (*pitch)(int)) {
        for (const StepNote& note : notes) {
            voice.hz = MidiToHz(pitch(note.midi));
            AddTone(lead, rate, at + note.step * step, note.steps * step - gap, voice, true);
        }
    };
    const auto same = [](int midi) { return midi; };

    // Bass and drums share a buffer: both stay in the centre of the stereo picture.
    Buffer centre(kept);
    Buffer arpeggio(kept);
    const Tone bassVoice{
        .wave = Wave::Triangle,
        .gain = 0.5f,
        .envelope = {.attack = 0.003f, .decay = 0.1f, .sustain = 0.6f, .release = 0.02f}};
    const Tone arpeggioVoice{
        .duty = 0.125f,
        .gain = 0.1f,
        .envelope = {.attack = 0.002f, .decay = 0.03f, .sustain = 0.3f, .release = 0.01f}};
    const std::size_t barLength = static_cast<std::size_t>(kStepsPerBar) * step;
    std::vector<std::pair<std::array<int, 4>, std::size_t>> arpeggioBars;
    // One section's bass, arpeggio and drums from its tables, starting at sample `at`.
    const auto addBand = [&](std::size_t at, const auto& bassOf, const int(&chords)[kBars][4],
                             std::span<const Hit> beat, bool fill) {
        for (int bar = 0; bar < kBars; ++bar) {
            const std::size_t barStart = at + static_cast<std::size_t>(bar * kStepsPerBar) * step;
            for (int eighth = 0; eighth < 8; ++eighth) {
                Tone voice = bassVoice;
                voice.hz = MidiToHz(bassOf(bar, eighth));
                AddTone(centre, rate, barStart + static_cast<std::size_t>(2 * eighth) * step,
                        2 * step - 3 * gap, voice, true);
            }
            // The arpeggio of a chord is the same in every bar it fills: played once, then
            // copied. It has its buffer to itself, so a copy is all a bar needs.
            const std::array<int, 4> chord = {chords[bar][0], chords[bar][1], chords[bar][2],
                                              chords[bar][3]};
            const auto played = std::find_if(arpeggioBars.begin(), arpeggioBars.end(),
                                             [&](const auto& done) { return done.first == chord; });
            if (played != arpeggioBars.end()) {
                std::copy_n(arpeggio.begin() + static_cast<std::ptrdiff_t>(played->second),
                            barLength, arpeggio.begin() + static_cast<std::ptrdiff_t>(barStart));
            } else {
                for (int sixteenth = 0; sixteenth < kStepsPerBar; ++sixteenth) {
                    Tone voice = arpeggioVoice;
                    voice.hz = MidiToHz(chord[static_cast<std::size_t>(sixteenth % 4)]);
                    AddTone(arpeggio, rate, barStart + static_cast<std::size_t>(sixteenth) * step,
                            step - 2 * gap, voice, true);
                }
                arpeggioBars.emplace_back(chord, barStart);
            }
            for (const Hit& hit : beat) {
                AddDrum(centre, rate, barStart + static_cast<std::size_t>(hit.step) * step,
                        hit.drum, noise);
            }
            if (fill && bar == kBars - 1) {
                for (const Hit& hit : kFill) {
                    AddDrum(centre, rate, barStart + static_cast<std::size_t>(hit.step) * step,
                            hit.drum, noise);
                }
            }
        }
    };
    // Sections that repeat are copied rather than played again: the loop is four times longer
    // than one section but costs little more than two to make.
    const auto repeat = [&](Buffer& buffer, std::size_t from, std::size_t to) {
        std::copy_n(buffer.begin() + static_cast<std::ptrdiff_t>(from), section,
                    buffer.begin() + static_cast<std::ptrdiff_t>(to));
    };

    // The theme; nothing of it overhangs its section, so copies of it join as the original does.
    addLead(kLead, 0, leadVoice, same);
    addBand(
        0, [](int bar, int eighth) { return kBass[bar][eighth]; }, kArpeggio, kBeat, true);
    // The theme again, with its second voice.
    for (Buffer* buffer : {&lead, &centre, &arpeggio}) {
        repeat(*buffer, 0, section);
    }
    Tone second = leadVoice;
    second.duty = 0.125f;
    second.gain = 0.2f;
    second.vibratoDepth = 0.0f;
    addLead(kLead, section, second, ThirdBelow);
    // The bridge.
    addLead(kBridgeLead, 2 * section, leadVoice, same);
    addBand(
        2 * section,
        [](int bar, int eighth) { return kBridgeRoots[bar] + kBridgeBassSteps[eighth]; },
        kBridgeArpeggio, kHalfTime, true);
    // The theme closes the loop, so its end leads into the start; it is the first section
    // again, read through `at`.
    const auto at = [&](const Buffer& buffer, std::size_t i) {
        return buffer[i >= kept ? i - kept : i];
    };

    // Lead a little left with its echo on the right and the arpeggio the other way: width
    // without moving the bass or the drums off centre. The echoes read round the loop, so the
    // end's echo sounds at the start.
    const std::size_t nearTap = 2 * step;
    const std::size_t farTap = 4 * step;
    // Past its first echoes the closing theme sounds sample for sample like the opening one,
    // so only that much of it is mixed; the rest is the opening's frames again.
    const std::size_t mixed = kept + farTap;
    const auto frame = [&](std::size_t i) {
        const float nearEcho = at(lead, i >= nearTap ? i - nearTap : i + size - nearTap);
        const float farEcho = at(lead, i >= farTap ? i - farTap : i + size - farTap);
        const float l = at(lead, i);
        const float c = at(centre, i);
        const float a = at(arpeggio, i);
        return Frame{c + 0.85f * l + 0.35f * a + 0.18f * farEcho,
                     c + 0.65f * l + 0.65f * a + 0.28f * nearEcho};
    };
    // Scaled to 0.7 of full scale as ToStereo does, but handed over a piece at a time: the loop
    // is megabytes, and a first launch writes it straight to the disk cache.
    float loudest = 0.0f;
    for (std::size_t i = 0; i < mixed; ++i) {
        const Frame f = frame(i);
        loudest = std::max({loudest, std::fabs(f.left), std::fabs(f.right)});
    }
    const float scale = loudest > 0.0f ? 0.7f / loudest : 0.0f;
    constexpr std::size_t kPieceFrames = 4096;
    std::vector<std::int16_t> piece;
    piece.reserve(2 * kPieceFrames);
    for (std::size_t n = 0; n < size; ++n) {
        const Frame f = frame(n < mixed ? n : n - mixed + farTap);
        piece.push_back(ToSample(f.left * scale));
        piece.push_back(ToSample(f.right * scale));
        if (piece.size() == 2 * kPieceFrames || n + 1 == size) {
            sink(piece);
            piece.clear();
        }
    }
}

} // namespace app
