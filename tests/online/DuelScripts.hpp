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

// The script of one side of an online duel that plays the matches; the last one ends with
// player one's MENU.
inline std::string OnlineScript(const std::vector<MatchPlay>& matches, bool host) {
    std::string s = "until Menu\npress Splash\n";
    for (std::size_t m = 0; m < matches.size(); ++m) {
        for (std::size_t r = 0; r < matches[m].rounds.size(); ++r) {
            const auto& [one, two] = matches[m].rounds[r];
            s += "until PlayerOneTurn 60\npress ";
            s += host ? one : two;
            s += "\nuntil ResultScene 60\n";
            // Player one may leave the last result screen before player two has looked at it.
            if (host || m + 1 < matches.size() || r + 1 < matches[m].rounds.size()) {
                s += kResultFrames;
            }
            if (m + 1 < matches.size() || r + 1 < matches[m].rounds.size()) {
                s += "press Reset\n";
            }
        }
    }
    // Player two waits on the clock, which is what player one's leaving takes to arrive.
    s += host ? "dump\npress Menu\nframes 10\ndump\n" : "realtime 120\nuntil Menu 30\ndump\n";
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
