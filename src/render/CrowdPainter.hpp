#pragma once

#include "look/StageEffects.hpp"
#include "render/FrameTarget.hpp"

#include <string_view>

namespace app {

// The picture whose box the crowd is painted into in place of one big raster.
inline constexpr std::string_view kStandsSprite = "arena_stands";

// Paints the stands into box (where their whole picture would be stretched) from small pieces:
// the tier, rail and floor as repeated tiles, and every figure of the crowd as two small sprites
// tinted with its colours (CrowdLayout.hpp), lifted as far as the effects' cheer has them.
void PaintCrowd(FrameTarget& target, const SDL_FRect& box, platform::Color tint,
                const StageEffects& effects);

} // namespace app
