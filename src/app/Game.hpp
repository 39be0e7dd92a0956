#pragma once

#include "app/Options.hpp"
#include "platform/Engine.hpp"

#include <memory>

namespace app {

// The advertising game identifier that turns advertisements off, for scripts and tests that
// are not about them.
inline constexpr const char* kNoAds = "none";

// The engine's facilities for this game and these options: the data folder, the preferences
// store in it, the seeded random source and the ad provider. The audio backend and the log are
// the caller's (headless or SDL2).
platform::EngineServices MakeServices(const Options& options,
                                      std::unique_ptr<platform::AudioBackend> audio,
                                      std::unique_ptr<platform::Log> log = {});

// Every scene of the game, by name, and the first one.
platform::SceneTable GameScenes();

// Plays the game in a window until the player closes it; returns the exit status.
int RunGame(const Options& options);

} // namespace app
