#pragma once

#include "platform/Engine.hpp"

namespace rps {
class Sound;
}

namespace content {

// The persistent services: match, statistics, the clever computer, sound with its ten cues and
// mixer, the background music and the ad service (its game identifier from the program setting
// "adGameId" when given). Whichever scene carries them must come before any command that uses them.
void AddServices(platform::Engine& engine);

// The sound service alone, with its ten cues on child objects and the master mixer.
rps::Sound& AddSound(platform::Engine& engine);

// The mixer the sound service drives; an asset shared by every scene.
platform::AudioMixer& MasterMixer(platform::Engine& engine);

} // namespace content
