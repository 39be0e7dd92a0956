#pragma once

// The game's ten sound cues, each written here once: the synthesiser makes one sound of each
// name, the mix sets each at its level, and the game's sound service holds one source of each, in
// this order (its fields' order). Beneath both the sound backend and the game, so that neither
// has to reach the other for a cue's name.

#include <array>
#include <string_view>

namespace cues {

struct Cue {
    // The name the game plays it by, which is also its clip's name.
    std::string_view name;
    // Its level in the mix in decibels, applied to the clip as synthesised. Set by ear and
    // checked by the mix test: the clips come out of the synthesiser at similar peaks, so these
    // steps are what orders them.
    float mixDecibels = 0;
};

inline constexpr std::array<Cue, 10> kCues = {{
    {"UI2", 0},
    {"UI3", 0},
    {"UI4", 0},
    {"HitHurt3", -1},
    {"explosion1", -1},
    {"sword01", -2},
    {"RPSComputerWinsBit", 1},
    {"RPSDrawBit", 1},
    {"RPSPlayerOneWinsBit", 1},
    {"RPSPlayerTwoWinsBit", 1.5f},
}};

// The cue of that name (exactly, case and all); nullptr when there is none.
const Cue* Find(std::string_view name);

} // namespace cues
