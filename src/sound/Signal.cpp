/*
 * Renders tones and shaped noise into a float buffer, sample by sample. Each Add function that
 * makes a wave sets up its oscillator, filter and level state, then gives Mix a callback that
 * advances this state by one sample and returns the value to add, so overlapping sounds sum. The
 * callbacks depend on being run once per sample in rising order. Noise is drawn from the caller's
 * generator, so the order of calls decides which values each sound gets.
 */
#include "sound/Signal.hpp"

#include <stdexcept>
#include <string>

namespace app::synth {
namespace {

constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 192000;

// Walks an Envelope over a note of known length. The release ends exactly on the last sample
// and the attack starts from zero, so notes laid end to end never leave a step in the wave.
class EnvelopeRun {
public:
    // The floors of one sample prevent division by zero, and the release is cut to the note's
    // length. At 44100 Hz a release of 0.02 s is 882 samples, so 441 samples before the last one
    // the ramp stands at 0.5.
    EnvelopeRun(const Envelope& envelope, std::size_t length, float rate)
        : sustain(envelope.sustain), attackSamples(std::max(1.0f, envelope.attack * rate)),
          attackStep(1.0f / attackSamples),
          releaseStep(
              1.0f / std::max(1.0f, std::min(envelope.release * rate, static_cast<float>(length)))),
          decayStep(std::exp(-1.0f / std::max(1.0f, envelope.decay * rate))),
          last(static_cast<float>(length) - 1.0f) {}

    // Call once for each k in turn, since falling carries over between calls. It shrinks only
    // after the attack, to about 0.37 in one decay time: a sustain of 0.7 then gives 0.7 + 0.3 *
    // 0.37 = 0.81.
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
    // Must stay declared before attackStep, whose initialiser divides by it: members are
    // initialised in declaration order.
    float attackSamples = 1.0f;
    float attackStep = 1.0f;
    float releaseStep = 1.0f;
    float decayStep = 0.0f;
    float last = 0.0f;
    float falling = 1.0f;
};

// Smooths the pulse's edges over one sample so high notes do not alias into noise.
float PolyBlep(float t, float dt) {
    // The correction runs from -1 to 0 just after the edge and from 0 to 1 just before it, so a
    // rise from -1 to 1 passes through 0.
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

float OnePoleCoefficient(float hz, float rate) {
    // The share of the gap to its input that a filter closes per sample: 1000 Hz at 44100 Hz gives
    // about 0.133. Clamping keeps it above 0 and below 1.
    return 1.0f - std::exp(-2.0f * kPi * ClampHz(hz, rate) / rate);
}

} // namespace

void CheckSampleRate(int sampleRate) {
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) {
        throw std::invalid_argument("synth: sample rate " + std::to_string(sampleRate) +
                                    " Hz is outside 8000-192000 Hz");
    }
}

void AddTone(Buffer& out, float rate, std::size_t start, std::size_t length, const Tone& tone,
             bool wrap) {
    // The slide and the envelope are worked out from the length, and the slide divides by it.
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
    // The mean of the raw pulse, subtracted to keep the wave centred: a duty of 0.25 gives 0.25 -
    // 0.75 = -0.5.
    const float dc = 2.0f * tone.duty - 1.0f;
    Mix(out, start, length, wrap, [&](std::size_t k) {
        // Vibrato and the cap change this copy alone, so neither builds up in the slide carried by
        // step.
        float dt = step;
        if (tone.vibratoDepth > 0.0f) {
            dt *= 1.0f + tone.vibratoDepth * Triangle(vibratoPhase);
            vibratoPhase += vibratoStep;
            if (vibratoPhase >= 1.0f) {
                vibratoPhase -= 1.0f;
            }
        }
        // At most 0.45 of a cycle per sample keeps PolyBlep's two ranges apart and lets a single
        // subtraction wrap the phase.
        dt = std::min(dt, maxStep);
        float value = 0.0f;
        switch (tone.wave) {
        case Wave::Pulse: {
            // Phase since the falling edge: with a duty of 0.25, phase 0.1 gives 0.85 and phase
            // 0.3 gives 0.05.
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
            // Moves between 0.3 and 1, so the chop never silences the voice.
            level *= 0.65f + 0.35f * chop;
            chopPhase += chopStep;
            if (chopPhase >= 1.0f) {
                chopPhase -= 1.0f;
            }
        }
        return value * level;
    });
}

void AddNoise(Buffer& out, float rate, std::size_t start, std::size_t length, const Burst& burst,
              Noise& noise, bool wrap) {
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
    // Starts full so that the first sample draws a value instead of holding silence. At 44100 Hz a
    // hold rate of 11025 Hz then draws on every fourth sample.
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
        // The coefficient costs an exponential, so it is worked out again only while the cutoff
        // moves.
        if (lowSlide != 1.0f) {
            lowHz *= lowSlide;
            low = OnePoleCoefficient(lowHz, rate);
        }
        first += low * (x - first);
        second += low * (first - second);
        float y = second;
        if (high > 0.0f) {
            // highState follows the slow part of the signal; taking it away leaves what lies above
            // the cutoff.
            highState += high * (y - highState);
            y -= highState;
        }
        return y * envelope.Next(k) * burst.gain;
    });
}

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
        // Both curves reach 1 at x = 0.35, so they join without a step. Squared below, the level
        // is 0.5 at x = 0.175 and again at x = 0.675.
        const float swell = x < 0.35f ? std::sin(0.5f * kPi * x / 0.35f)
                                      : std::cos(0.5f * kPi * (x - 0.35f) / 0.65f);
        return v1 * swell * swell * gain;
    });
}

void AddNotes(Buffer& out, float rate, std::span<const Note> notes, Tone voice) {
    for (const Note& note : notes) {
        // Only the pitch changes from note to note: a voice with endHz set slides every note to
        // that same pitch. Notes do not wrap, so one that runs past the buffer is cut off.
        voice.hz = MidiToHz(note.midi);
        AddTone(out, rate, Samples(note.start, rate), Samples(note.length, rate), voice);
    }
}

} // namespace app::synth
