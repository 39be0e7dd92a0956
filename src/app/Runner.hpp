#pragma once

#include "platform/Engine.hpp"

#include <iosfwd>
#include <stdexcept>
#include <string>

namespace app {

// A script line that could not be carried out.
class ScriptError : public std::runtime_error {
public:
    ScriptError(int number, const std::string& reason)
        : std::runtime_error("line " + std::to_string(number) + ": " + reason), line(number) {}
    int line;
};

// Plays the game from a script, one command a line ('#' starts a comment):
//   frames N [DT]          N frames of DT seconds (default 1/60)
//   realtime N             N frames of 1/60 s, each taking 1/60 s on the clock (at most 3600)
//   press NAME [ARG]       press the active button whose object is NAME; the next frame runs
//   press AdClose          close the test advertisement that is showing; the next frame runs
//   until SCENE [SECONDS]  frames until SCENE is active; fails after SECONDS of game time (60)
//   dump                   one line of JSON with the game's state
class Runner {
public:
    Runner(platform::Engine& engine, platform::HeadlessAudio& audio, std::ostream& out);

    // Runs every line; throws ScriptError at the first that fails.
    void Run(std::istream& script);
    // Runs one line (already stripped of its comment); throws std::runtime_error on failure.
    void Execute(const std::string& line);

    static constexpr float kFrame = 1.0f / 60.0f;
    // The name `press` takes for the test advertisement's close control.
    static constexpr const char* kAdClose = "AdClose";

private:
    platform::Engine& engine_;
    platform::HeadlessAudio& audio_;
    std::ostream& out_;
};

} // namespace app
