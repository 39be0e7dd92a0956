#pragma once

#include "platform/Engine.hpp"

namespace content {

// The result screen's stage: the fighters, the track, the mat, the marker points, the camera
// and the controller that flies them.
void BuildResultStage(platform::Engine& engine);

} // namespace content
