#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rpstest {

// The hands of one match, round by round: player one's and player two's.
struct MatchPlay {
    const char* what;
    std::vector<std::pair<const char*, const char*>> rounds;
};

// Long enough for a round's result screen to offer its buttons, a decided match's included.
inline constexpr const char* kResultFrames = "frames 720\n";
// Player two's last result screen, 10 s at the pace of the clock, then the menu player one's
// leaving opened.
inline constexpr const char* kLastResultOnTheClock = "realtime 600\nuntil Menu 30\ndump\n";

// The script of one side of an online duel that plays the matches; the last one ends with
// player one's MENU.
inline std::string OnlineScript(const std::vector<MatchPlay>& matches, bool host) {
    std::string s = "until Menu\npress Splash\n";
    for (std::size_t m = 0; m < matches.size(); ++m) {
        for (std::size_t r = 0; r < matches[m].rounds.size(); ++r) {
            const auto& [one, two] = matches[m].rounds[r];
            // Generous limits: the other game's pace is the machine's, and a frame that waits
            // for the peer waits only 2 ms, so 60 s of game time may be 7 s of a busy clock.
            s += "until PlayerOneTurn 600\npress ";
            s += host ? one : two;
            s += "\nuntil ResultScene 600\n";
            // Player one may leave the last result screen before player two has looked at it.
            if (host || m + 1 < matches.size() || r + 1 < matches[m].rounds.size()) {
                s += kResultFrames;
            }
            if (m + 1 < matches.size() || r + 1 < matches[m].rounds.size()) {
                s += "press Reset\n";
            }
        }
    }
    // Player two plays its last result screen at the pace of the clock, as a window would:
    // player one's leaving then has the whole screen to arrive, however busy the machine.
    s += host ? "dump\npress Menu\nframes 10\ndump\n" : kLastResultOnTheClock;
    return s;
}

// The same matches as a local duo on one computer.
inline std::string LocalScript(const std::vector<MatchPlay>& matches) {
    std::string s = "until Menu\npress TwoPlayers\n";
    for (std::size_t m = 0; m < matches.size(); ++m) {
        for (std::size_t r = 0; r < matches[m].rounds.size(); ++r) {
            const auto& [one, two] = matches[m].rounds[r];
            s += std::string("press ") + one + "\npress " + two + "\nuntil ResultScene 60\n";
            s += kResultFrames;
            if (m + 1 < matches.size() || r + 1 < matches[m].rounds.size()) {
                s += "press Reset\n";
            }
        }
    }
    return s + "press Menu\nframes 10\n";
}

} // namespace rpstest
