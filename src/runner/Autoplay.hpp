#pragma once

#include "platform/Audio.hpp"
#include "platform/Engine.hpp"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <random>
#include <string>

namespace app {

// Presses the buttons for the players, so that the game plays itself: matches in both modes,
// now and then the statistics and the credits. Prints one line per round and per match.
class Autoplayer {
public:
    Autoplayer(std::uint64_t seed, std::ostream& out);

    // Call before every frame; presses at most one button, after a short pause on each screen.
    void BeforeFrame(platform::Engine& engine);

    int rounds() const { return rounds_; }
    int matches() const { return matches_; }

private:
    bool Press(platform::Engine& engine, const std::string& name);
    void Pause();
    void OnResult(platform::Engine& engine);

    std::mt19937_64 random_;
    std::ostream& out_;
    std::string scene_;
    float wait_ = 0;
    bool reported_ = false;
    int rounds_ = 0;
    int matches_ = 0;
};

// Autoplays `frames` frames of 1/60 s on a started engine, or fewer when `stopped` says so;
// returns the frames played. The cues are not kept: nothing reads them, and kept they would
// grow without end.
int Autoplay(platform::Engine& engine, platform::HeadlessAudio& audio, Autoplayer& player,
             int frames, const std::function<bool()>& stopped);

} // namespace app
