#pragma once

#include "look/StageEffects.hpp"
#include "render/FrameTarget.hpp"
#include "render/Projection.hpp"

namespace app {

// Paints the result screen's sparks, rings and flash through the same camera as the bodies, so
// that they shake and move with them.
void PaintStageEffects(FrameTarget& target, const StageEffects& effects, const SceneView& view);

} // namespace app
