#pragma once

#include "input/Input.hpp"
#include "platform/Engine.hpp"
#include "program/CommandLine.hpp"

#include <filesystem>
#include <memory>

namespace app {

// The advertising game identifier that turns advertisements off, for scripts and tests that
// are not about them.
inline constexpr const char* kNoAds = "none";

// The folder the game keeps its files in: --data-dir, or the per-user one.
std::filesystem::path DataFolder(const CommandLine& options);
// Makes the data folder if it is missing. Throws platform::Error naming it when it cannot be made
// or is not a folder: the game could then keep nothing the player does.
void PrepareDataFolder(const CommandLine& options);

// Where the data folder's files are replaced: in the frame that saves (headless play, scripts),
// or on a thread of their own, so that a save's flushes never hold up a frame (the window).
enum class Saves { InTheFrame, Background };

// The engine's facilities for this game and these options: the data folder, the preferences
// store in it, the seeded random source and the ad provider. The audio backend and the log are
// the caller's (headless or SDL2).
platform::EngineServices MakeServices(const CommandLine& options,
                                      std::unique_ptr<platform::AudioBackend> audio,
                                      std::unique_ptr<platform::Log> log = {},
                                      Saves saves = Saves::InTheFrame);

// The input's names for this game: the result screen's fast-forward and the preference that
// remembers its use.
InputNames GameInputNames();

} // namespace app
