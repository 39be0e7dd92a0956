#pragma once

#include <string_view>

namespace app {

// The size an SVG declares on its root element (width and height, else its viewBox), in pixels;
// false when it declares none this reader understands.
bool SvgDeclaredSize(std::string_view svg, float& width, float& height);

} // namespace app
