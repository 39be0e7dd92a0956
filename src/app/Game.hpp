#pragma once

#include "app/CommandLine.hpp"
#include "platform/Engine.hpp"

#include <memory>

namespace app {

// The engine's facilities for this game and these options: the data folder, the preferences
// store in it, the seeded random source and the ad provider. The audio backend and the log are
// the caller's (headless or SDL2).
platform::EngineServices MakeServices(const CommandLine& options,
                                      std::unique_ptr<platform::AudioBackend> audio,
                                      std::unique_ptr<platform::Log> log = {});

} // namespace app
