#pragma once

#include "render/FrameTarget.hpp"

#include <string_view>

namespace app {

// The picture whose box the roof is painted into in place of one big raster.
inline constexpr std::string_view kRoofSprite = "arena_far";

// Paints the roof into box (where its whole picture would be stretched) from the art script's
// pieces (RoofLayout.hpp): the truss and lamps as repeated tiles, the banners over them, the
// tiers as one strip and the floor as tiles.
void PaintRoof(FrameTarget& target, const SDL_FRect& box, platform::Color tint);

} // namespace app
