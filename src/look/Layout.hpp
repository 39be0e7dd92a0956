#pragma once

#include "platform/Engine.hpp"

#include <vector>

// Where widgets lie on the 1280 x 720 logical canvas and how the player is handling them: what
// the renderer draws from and the input layer aims at.
namespace app {

// How the player is handling the buttons, which changes how they look.
struct ButtonStates {
    const platform::Button* hovered = nullptr;
    const platform::Button* pressed = nullptr;
    // Only set while the focus is shown (after a keyboard or gamepad use).
    const platform::Button* focused = nullptr;
};

// How the overlay's Close button looks this frame.
struct OverlayLook {
    bool closeHovered = false;
    bool closePressed = false;
    bool closeFocused = false;
};

// The widget's rect on the canvas, moved by the pixel offset of its node and its ancestors'.
platform::Rect CanvasRect(const platform::Object& object);

// The live widget objects (those with a box) in the order they are drawn: creation order, with
// everything under a widget group of a higher sortOrder after the rest, so that it lies on top
// and takes the pointer first.
std::vector<platform::Object*> WidgetDrawOrder(const platform::Engine& engine);

// The layer WidgetDrawOrder sorts the object by: the highest sortOrder of the widget groups on it
// and its ancestors, 0 without one.
int WidgetLayer(const platform::Object& object);

} // namespace app
