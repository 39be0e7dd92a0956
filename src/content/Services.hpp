#pragma once

#include "platform/Engine.hpp"

namespace content {

// The persistent services: match, statistics, sound with its ten cues and mixer, and the
// background music. Whichever scene carries them must come before any command that uses them.
void AddServices(platform::Engine& engine);

// The mixer the sound service drives; an asset shared by every scene.
platform::AudioMixer& MasterMixer(platform::Engine& engine);

} // namespace content
