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

// Whether this build shows the test advertisement (CMake's RPS_ADS; the Debian package's has
// none, whatever the command line says).
inline constexpr bool kAdsBuilt = RPS_ADS != 0;

// The folder the game keeps its files in: --data-dir, or the per-user one (empty when no home
// folder is known).
std::filesystem::path DataFolder(const CommandLine& options);
// Makes the data folder if it is missing. Throws platform::Error naming it when it cannot be made
// or is not a folder: the game could then keep nothing the player does.
void PrepareDataFolder(const CommandLine& options);

// The settings file: in the data folder with --data-dir, so that a folder given for a test or a
// second player holds everything; else $XDG_CONFIG_HOME/rps-duel/preferences.json, where the
// one earlier versions kept in the data folder is moved the first time, values and all (a move
// that fails is reported in one line, and the old file is read where it is).
std::filesystem::path PreferencesFile(const CommandLine& options, platform::Log& log);

// Where the data folder's files are replaced: in the frame that saves (headless play, scripts),
// on a thread of their own, so that a save's flushes never hold up a frame (the window), or
// nowhere: a folder that cannot be used is read as it is and every save kept in memory.
enum class Saves { InTheFrame, Background, InMemory };

// The engine's facilities for this game and these options: the data folder, the preferences
// store (PreferencesFile), the seeded random source and the ad provider. The audio backend and the
// log are the caller's (headless or SDL2).
platform::EngineServices MakeServices(const CommandLine& options,
                                      std::unique_ptr<platform::AudioBackend> audio,
                                      std::unique_ptr<platform::Log> log = {},
                                      Saves saves = Saves::InTheFrame);

// The input's names for this game: the result screen's fast-forward and the preference that
// remembers its use.
InputNames GameInputNames();

} // namespace app
