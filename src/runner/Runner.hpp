#pragma once

#include "input/Input.hpp"
#include "platform/Engine.hpp"

#include <SDL2/SDL_events.h>
#include <functional>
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
//   frames N [DT]          N displayed frames of DT seconds (default 1/60, at most 10); each runs
//                          one engine frame, or four while the result screen's fast-forward is
//                          held
//   realtime N             N frames of 1/60 s, each taking 1/60 s on the clock (at most 3600)
//   press NAME [ARG]       press the active button whose object is NAME, directly, past any
//                          cover or hold a player would meet; ARG, instead of the button's own
//                          argument, must be one the button takes; the next frame runs
//   press AdClose          close the test advertisement that is showing; the next frame runs
//   until SCENE [SECONDS]  frames until SCENE is active; fails after SECONDS of game time (60,
//                          at most 3600)
//   click X Y              a press and release at logical canvas coordinates
//   down X Y / up X Y      the pointer goes down or comes up there
//   key NAME               a key pressed and released, by its SDL name ("Return", "Escape", "1")
//   keydown NAME / keyup NAME
//   dump                   one line of JSON with the game's state, passed on at once
// The input commands go through the same input layer as the window's events and are handled at
// the start of the next frame. While the test advertisement shows, frames run nothing of the
// game, and `until` or a `press` of anything but AdClose is an error, so that a script never
// waits behind it unawares. A quit asked for by the game ends the script.
class Runner {
public:
    // `names` are the game's for the input (the wiring's GameInputNames). `stop`, when given,
    // is asked before every frame; once it says yes, no more frames or lines run and Run
    // returns.
    Runner(platform::Engine& engine, platform::HeadlessAudio& audio, std::ostream& out,
           InputNames names, std::function<bool()> stop = {});

    // Runs every line; throws ScriptError at the first that fails.
    void Run(std::istream& script);
    // Runs one line (already stripped of its comment); throws std::runtime_error on failure.
    void Execute(const std::string& line);

    static constexpr float kFrame = 1.0f / 60.0f;
    // The longest frame a script may ask for, and the longest wait for a scene: beyond them the
    // game's timers and the run itself stop meaning anything.
    static constexpr float kLongestFrame = 10.0f;
    static constexpr float kLongestWait = 3600.0f;
    // The name `press` takes for the test advertisement's close control.
    static constexpr const char* kAdClose = "AdClose";

private:
    platform::Engine& engine_;
    platform::HeadlessAudio& audio_;
    std::ostream& out_;
    std::function<bool()> stop_;
    // The ad service as the input layer sees it; looked up once, since every frame needs it.
    OverlayProvider* overlay_;
    bool stopped_ = false;

    // Runs one displayed frame of dt, after handing the queued input events to the input layer,
    // unless a stop was asked for; false once stopped.
    bool Frame(float dt);
    void QueuePointer(Uint32 type, const std::vector<std::string>& words);
    void QueueKey(Uint32 type, const std::string& name);
    void RefuseBehindAdvertisement(const std::string& what) const;

    Input input_;
    std::vector<SDL_Event> queued_;
};

} // namespace app
