#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace app {

// A block of 16-bit samples, interleaved by channel.
struct Pcm {
    int sampleRate = 44100;
    int channels = 2;
    std::vector<std::int16_t> samples; // interleaved
};

// The named effect cue: UI2 UI3 UI4 HitHurt3 explosion1 sword01 RPSComputerWinsBit RPSDrawBit
// RPSPlayerOneWinsBit RPSPlayerTwoWinsBit; an unknown name throws std::invalid_argument.
Pcm SynthesizeCue(std::string_view cue, int sampleRate = 44100);
// The game's music, a seamless loop.
Pcm SynthesizeMusic(int sampleRate = 44100);

} // namespace app
