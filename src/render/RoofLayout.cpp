// Made by scripts/art/arena.py from its layout; do not edit.
#include "render/RoofLayout.hpp"

namespace app {

const RoofFrame kRoofFrame{1680, 816, 24, 192, 302, 547};

const std::array<RoofBanner, 4> kRoofBanners = {{
    {186, 244, 60, 58, 0},
    {474, 244, 60, 58, 1},
    {1146, 244, 60, 58, 0},
    {1434, 244, 60, 58, 1},
}};

} // namespace app
