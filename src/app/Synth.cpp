// Temporary stand-in until the synthesiser lands: short silence for every known cue.
#include "app/Synth.hpp"

#include <array>
#include <stdexcept>
#include <string>

namespace app {

namespace {

// The names SynthesizeCue accepts, compared exactly, case included.
constexpr std::array<std::string_view, 10> kCues{"UI2",
                                                 "UI3",
                                                 "UI4",
                                                 "HitHurt3",
                                                 "explosion1",
                                                 "sword01",
                                                 "RPSComputerWinsBit",
                                                 "RPSDrawBit",
                                                 "RPSPlayerOneWinsBit",
                                                 "RPSPlayerTwoWinsBit"};

// The frame count is cut to a whole number before it is doubled for the default two channels, so
// the block holds complete stereo frames: 0.05 s at 44100 Hz is 2205 frames, or 4410 samples.
Pcm Silence(int sampleRate, float seconds) {
    Pcm pcm;
    pcm.sampleRate = sampleRate;
    pcm.samples.assign(static_cast<std::size_t>(static_cast<float>(sampleRate) * seconds) * 2, 0);
    return pcm;
}

} // namespace

// The name only decides between a result and an exception. SdlAudio::Open catches that cue by cue,
// so an unknown name silences one cue alone.
Pcm SynthesizeCue(std::string_view cue, int sampleRate) {
    for (std::string_view known : kCues) {
        if (known == cue) {
            return Silence(sampleRate, 0.05f);
        }
    }
    throw std::invalid_argument("unknown cue \"" + std::string(cue) + "\"");
}

Pcm SynthesizeMusic(int sampleRate) {
    return Silence(sampleRate, 0.5f);
}

} // namespace app
