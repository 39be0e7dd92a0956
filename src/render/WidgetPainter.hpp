#pragma once

#include "look/Layout.hpp"
#include "look/Overlay.hpp"
#include "platform/Engine.hpp"
#include "render/FrameTarget.hpp"

#include <string>

namespace app {

// Widgets (objects with a rect) are drawn at their rect moved by the sum of node.position.x/y of
// the object and all its ancestors: +x moves right, +y moves UP the screen, so a roll whose y
// rises scrolls up. Their opacity is multiplied by every WidgetGroup.alpha on the way up.

// Paints the active widgets in their drawing order.
void PaintWidgets(FrameTarget& target, const platform::Engine& engine, const ButtonStates& buttons);
// Paints the overlay's dark panel, title and Close button over everything.
void PaintOverlay(FrameTarget& target, const OverlayProvider& overlay, const OverlayLook& look);

// Paints a notice along the bottom of the canvas: its first line as a heading, the rest smaller
// below; alpha fades it.
void PaintNotice(FrameTarget& target, const std::string& text, float alpha);

} // namespace app
