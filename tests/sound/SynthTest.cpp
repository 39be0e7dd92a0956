/*
 * Checks the synthesized cues and music by measuring their samples rather than by listening or
 * comparing with stored recordings. One table of cues drives the parameterized tests, which make a
 * cue afresh and pass it to small helpers for length, loudness, peak and zero crossings. Further
 * tests compare cues with one another, check how their sound moves, and check that bad names and
 * rates throw. The music tests cover length, level, variety, the join of the loop and the two
 * channels. No state is shared between tests, so they can run in any order.
 */
#include "sound/Synth.hpp"

#include "cues/Cues.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using app::Pcm;
using app::SynthesizeCue;
using app::SynthesizeMusic;

// The largest 16-bit sample. Limits are fractions of it: 0.03 is about 983, and 0.9 cut to an int
// is 29490.
constexpr double kFullScale = 32767.0;

struct CueCase {
    std::string_view name;
    double minSeconds = 0.0;
    double maxSeconds = 0.0;
};

// The order matters: CueNamesAreExactlyTheTestedCues compares this table with cues::kCues index by
// index, so a new cue goes at the same place in both.
constexpr CueCase kCues[] = {
    {"UI2", 0.03, 0.12},
    {"UI3", 0.03, 0.12},
    {"UI4", 0.03, 0.12},
    {"HitHurt3", 0.1, 0.4},
    {"explosion1", 0.6, 0.9},
    {"sword01", 0.2, 0.4},
    {"RPSComputerWinsBit", 0.8, 1.6},
    {"RPSDrawBit", 0.8, 1.6},
    {"RPSPlayerOneWinsBit", 0.8, 1.6},
    {"RPSPlayerTwoWinsBit", 0.8, 1.6},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of CueCase;
// without it a failing parameter is printed as raw bytes.
void PrintTo(const CueCase& cue, std::ostream* out) {
    *out << cue.name;
}

double Seconds(const Pcm& pcm) {
    return static_cast<double>(pcm.Frames()) / static_cast<double>(pcm.sampleRate);
}

double Rms(const Pcm& pcm) {
    double sum = 0.0;
    for (const std::int16_t s : pcm.samples) {
        // The cast makes the product and the sum doubles, so squares near 32767 * 32767 can pile
        // up over a whole music track without integer overflow.
        sum += static_cast<double>(s) * s;
    }
    return pcm.samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(pcm.samples.size()));
}

int Peak(const Pcm& pcm) {
    int peak = 0;
    for (const std::int16_t s : pcm.samples) {
        // Widened to int first, because the absolute value of -32768 does not fit in 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

// Zero crossings per second of the left channel between two times: a rough pitch or
// brightness measure that needs no FFT.
double CrossingRate(const Pcm& pcm, double from, double to) {
    const auto first = static_cast<std::size_t>(from * pcm.sampleRate);
    const auto last = std::min(pcm.Frames(), static_cast<std::size_t>(to * pcm.sampleRate));
    int crossings = 0;
    // Starts one past the first frame because each step looks back at the frame before it.
    for (std::size_t i = first + 1; i < last; ++i) {
        const int a = pcm.samples[2 * (i - 1)];
        const int b = pcm.samples[2 * i];
        // Zero counts as positive, so a run such as -5, 0, 5 is one crossing, not two. A steady
        // 440 Hz sine gives about 880 a second.
        crossings += (a < 0) != (b < 0) ? 1 : 0;
    }
    // Divides by the window asked for, even when the clip ended sooner, so a window reaching past
    // the end yields a lower rate.
    return crossings / (to - from);
}

// Correlation of the two left channels over their common length, from -1 to 1.
double Similarity(const Pcm& a, const Pcm& b) {
    const std::size_t frames = std::min(a.Frames(), b.Frames());
    double ab = 0.0;
    double aa = 0.0;
    double bb = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double x = a.samples[2 * i];
        const double y = b.samples[2 * i];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    // A silent clip counts as identical to anything, which also avoids dividing by zero and makes
    // CuesSoundDifferentFromEachOther fail on it.
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 1.0;
}

class SynthCue : public testing::TestWithParam<CueCase> {};

TEST_P(SynthCue, IsInterleavedStereoAtTheRequestedRate) {
    const Pcm pcm = SynthesizeCue(GetParam().name, 44100);
    EXPECT_EQ(pcm.sampleRate, 44100);
    EXPECT_EQ(pcm.channels, 2);
    ASSERT_FALSE(pcm.samples.empty());
    EXPECT_EQ(pcm.samples.size() % 2, 0u);
}

TEST_P(SynthCue, LastsWithinItsBounds) {
    const double seconds = Seconds(SynthesizeCue(GetParam().name));
    EXPECT_GE(seconds, GetParam().minSeconds);
    EXPECT_LE(seconds, GetParam().maxSeconds);
}

TEST_P(SynthCue, IsAudibleWithHeadroom) {
    const Pcm pcm = SynthesizeCue(GetParam().name);
    EXPECT_GT(Rms(pcm), 0.03 * kFullScale);
    EXPECT_LT(Peak(pcm), static_cast<int>(0.9 * kFullScale));
}

TEST_P(SynthCue, StartsAndEndsInSilence) {
    const Pcm pcm = SynthesizeCue(GetParam().name);
    ASSERT_GE(pcm.samples.size(), 4u);
    const int nearZero = static_cast<int>(0.01 * kFullScale);
    const std::size_t end = pcm.samples.size();
    // The first and last frames, both channels of each. The size check above keeps end - 2 from
    // wrapping below zero.
    for (const std::size_t i : {std::size_t{0}, std::size_t{1}, end - 2, end - 1}) {
        EXPECT_LE(std::abs(static_cast<int>(pcm.samples[i])), nearZero) << "sample " << i;
    }
}

TEST_P(SynthCue, IsTheSameEveryCall) {
    EXPECT_EQ(SynthesizeCue(GetParam().name).samples, SynthesizeCue(GetParam().name).samples);
}

TEST_P(SynthCue, KeepsItsLengthAtOtherSampleRates) {
    const double reference = Seconds(SynthesizeCue(GetParam().name, 44100));
    for (const int rate : {8000, 22050, 48000, 96000}) {
        const Pcm pcm = SynthesizeCue(GetParam().name, rate);
        EXPECT_EQ(pcm.sampleRate, rate);
        // The tolerance of a millisecond is 8 frames at 8000 Hz, room for lengths rounded to whole
        // frames.
        EXPECT_NEAR(Seconds(pcm), reference, 0.001) << rate << " Hz";
        EXPECT_GT(Rms(pcm), 0.03 * kFullScale) << rate << " Hz";
        EXPECT_LT(Peak(pcm), static_cast<int>(0.9 * kFullScale)) << rate << " Hz";
    }
}

std::string CueTestName(const testing::TestParamInfo<CueCase>& param) {
    return std::string(param.param.name);
}

// Runs each TEST_P once per row. The cue name ends the test's name, so names must be unique and
// hold only characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(EveryCue, SynthCue, testing::ValuesIn(kCues), CueTestName);

TEST(Synth, CueNamesAreExactlyTheTestedCues) {
    // Must stop the test on a mismatch, as the loop below indexes both tables by the length of
    // one.
    ASSERT_EQ(cues::kCues.size(), std::size(kCues));
    for (std::size_t i = 0; i < cues::kCues.size(); ++i) {
        EXPECT_EQ(cues::kCues[i].name, kCues[i].name);
    }
}

TEST(Synth, CuesSoundDifferentFromEachOther) {
    for (std::size_t i = 0; i < std::size(kCues); ++i) {
        const Pcm a = SynthesizeCue(kCues[i].name);
        for (std::size_t j = i + 1; j < std::size(kCues); ++j) {
            const Pcm b = SynthesizeCue(kCues[j].name);
            // The absolute value matters: an upside-down copy correlates at -1 yet sounds the
            // same.
            EXPECT_LT(std::fabs(Similarity(a, b)), 0.5) << kCues[i].name << " vs " << kCues[j].name;
        }
    }
}

// Two windows in seconds from the cue's start, and whether the crossing rate goes up from the
// early one to the late.
struct Movement {
    std::string_view name;
    double earlyFrom = 0.0;
    double earlyTo = 0.0;
    double lateFrom = 0.0;
    double lateTo = 0.0;
    bool rises = false;
};

// Each cue's character: a swish sweeps up, a hit and an explosion darken, the computer's
// jingle steps down and player one's climbs.
constexpr Movement kMovements[] = {
    {"sword01", 0.03, 0.09, 0.15, 0.27, true},
    {"explosion1", 0.0, 0.1, 0.4, 0.7, false},
    {"HitHurt3", 0.0, 0.05, 0.12, 0.2, false},
    {"RPSComputerWinsBit", 0.0, 0.2, 0.7, 1.1, false},
    {"RPSPlayerOneWinsBit", 0.0, 0.2, 0.65, 1.0, true},
};

TEST(Synth, CuesMoveInPitchOrBrightnessTheRightWay) {
    for (const Movement& m : kMovements) {
        const Pcm pcm = SynthesizeCue(m.name);
        const double early = CrossingRate(pcm, m.earlyFrom, m.earlyTo);
        const double late = CrossingRate(pcm, m.lateFrom, m.lateTo);
        if (m.rises) {
            // The change must be clear, not just measurable: from an early rate of 1000, a rising
            // cue must pass 1200 and a falling one stay under about 833.
            EXPECT_GT(late, 1.2 * early) << m.name;
        } else {
            EXPECT_LT(late, early / 1.2) << m.name;
        }
    }
}

TEST(Synth, UnknownCueThrows) {
    // Names match exactly: case, a trailing space and a missing digit each make a name unknown,
    // and the music is not reachable as a cue.
    for (const std::string_view name : {"", "ui2", "UI5", "explosion", "RPSDrawBit ", "music"}) {
        EXPECT_THROW((void)SynthesizeCue(name), std::invalid_argument) << '"' << name << '"';
    }
}

TEST(Synth, SampleRateOutsideTheRangeThrows) {
    for (const int rate : {-44100, 0, 7999, 192001}) {
        EXPECT_THROW((void)SynthesizeCue("UI2", rate), std::invalid_argument) << rate;
        EXPECT_THROW((void)SynthesizeMusic(rate), std::invalid_argument) << rate;
    }
}

// Long enough not to tire over a match, and not one section played over and over.
TEST(SynthMusic, IsAStereoLoopOfAtLeast45SecondsThatVaries) {
    const Pcm music = SynthesizeMusic();
    EXPECT_EQ(music.channels, 2);
    EXPECT_EQ(music.sampleRate, 44100);
    EXPECT_GE(Seconds(music), 45.0);
    EXPECT_LE(Seconds(music), 90.0);
    // Its four quarters: the first and the last are the theme, the two between differ from it.
    const std::size_t quarter = music.samples.size() / 4;
    // Copies the i-th quarter of the samples; a single section repeated four times would make
    // these parts equal.
    const auto part = [&](std::size_t i) {
        return std::vector<std::int16_t>(
            music.samples.begin() + static_cast<std::ptrdiff_t>(i * quarter),
            music.samples.begin() + static_cast<std::ptrdiff_t>((i + 1) * quarter));
    };
    EXPECT_NE(part(1), part(0));
    EXPECT_NE(part(2), part(0));
    EXPECT_NE(part(2), part(1));
}

TEST(SynthMusic, IsAudibleWithHeadroom) {
    const Pcm music = SynthesizeMusic();
    EXPECT_GT(Rms(music), 0.05 * kFullScale);
    EXPECT_LT(Peak(music), static_cast<int>(0.9 * kFullScale));
}

TEST(SynthMusic, LoopJoinsWithoutAStep) {
    for (const int rate : {22050, 44100, 48000}) {
        const Pcm music = SynthesizeMusic(rate);
        const std::size_t end = music.samples.size();
        ASSERT_GE(end, 4u);
        for (std::size_t channel = 0; channel < 2; ++channel) {
            const int first = music.samples[channel];
            // When looped, the last frame is followed at once by the first, so a jump of more than
            // 327 between them in either channel would be heard as a click.
            const int last = music.samples[end - 2 + channel];
            EXPECT_LE(std::abs(last - first), static_cast<int>(0.01 * kFullScale))
                << rate << " Hz, channel " << channel;
        }
    }
}

// The cache test in SdlAudioTest relies on this too: it compares the stored music with a fresh
// synthesis sample by sample.
TEST(SynthMusic, IsTheSameEveryCall) {
    EXPECT_EQ(SynthesizeMusic().samples, SynthesizeMusic().samples);
}

TEST(SynthMusic, DiffersBetweenChannels) {
    const Pcm music = SynthesizeMusic();
    bool differ = false;
    for (std::size_t i = 0; i + 1 < music.samples.size() && !differ; i += 2) {
        differ = music.samples[i] != music.samples[i + 1];
    }
    EXPECT_TRUE(differ);
}

} // namespace
