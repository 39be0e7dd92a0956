#include "sound/Signal.hpp"
#include "sound/Synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

namespace app {
namespace {

using namespace synth;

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
