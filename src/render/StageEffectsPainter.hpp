#pragma once

#include "look/StageEffects.hpp"
#include "render/FrameTarget.hpp"
#include "render/Projection.hpp"

#include <string_view>

namespace app {

// Whether a picture is one of the effects that grow or shrink as they play (rings, sparks), which
// take only a few raster sizes (GrowingStep).
inline bool DrawnGrowing(std::string_view sprite) {
    return sprite == "fx_ring" || sprite == "fx_spark";
}

// Paints the result screen's sparks, rings and flash through the same camera as the bodies, so
// that they shake and move with them.
void PaintStageEffects(FrameTarget& target, const StageEffects& effects, const SceneView& view);

} // namespace app
