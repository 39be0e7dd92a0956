#pragma once

#include "platform/Engine.hpp"

#include <nlohmann/json.hpp>

namespace app {

// The whole game's state as JSON, the way the runner's `dump` prints it: the match, the
// statistics, the sound settings, the fighters' flight, the mixer, the preferences, every object
// and animator by name, and the ads. The "cues" list is left empty.
nlohmann::ordered_json DumpState(const platform::Engine& engine);

// The same with the cues played since the last dump, which it takes from the recording audio.
nlohmann::ordered_json DumpStateAndCues(const platform::Engine& engine,
                                        platform::HeadlessAudio& audio);

} // namespace app
