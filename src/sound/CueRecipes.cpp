#include "cues/Cues.hpp"
#include "sound/Signal.hpp"
#include "sound/Synth.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

// The recipes of the game's cues and of the match sting: which voices, notes and noises each is
// made of, over the signal primitives.

namespace app {
namespace {

using namespace synth;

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

// One recipe for each cue, in the order of cues::kCues.
constexpr CueBuilder kRecipes[] = {
    Ui2, Ui3, Ui4, HitHurt, Explosion, Sword, ComputerWins, Draw, PlayerOneWins, PlayerTwoWins,
};
static_assert(std::size(kRecipes) == cues::kCues.size(), "every cue needs its recipe");

} // namespace

Pcm SynthesizeCue(std::string_view cue, int sampleRate) {
    CheckSampleRate(sampleRate);
    if (const cues::Cue* known = cues::Find(cue)) {
        return kRecipes[static_cast<std::size_t>(known - cues::kCues.data())](sampleRate);
    }
    throw std::invalid_argument("synth: no sound cue named \"" + std::string(cue) + "\"");
}

Pcm SynthesizeMatchSting(int sampleRate) {
    CheckSampleRate(sampleRate);
    return MatchSting(sampleRate);
}

} // namespace app
