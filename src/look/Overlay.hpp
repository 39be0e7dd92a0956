#pragma once

#include "platform/Math.hpp"

#include <string>

namespace app {

// A full-screen panel shown over the game, such as a test advertisement. While it is up the
// window draws it over everything and sends every press to its Close button instead of the game.
//
// An advertisement provider implements it beside platform::AdService; RunWindowed finds it by
// asking the engine's ad service for this interface (dynamic_cast), so no other wiring is needed.
class OverlayProvider {
public:
    virtual ~OverlayProvider() = default;
    // True while the overlay covers the game.
    virtual bool OverlayShowing() const = 0;
    // The line shown in the middle of the panel, e.g. "Test advertisement".
    virtual std::string OverlayTitle() const = 0;
    // The player pressed Close (mouse, Enter, Space, Esc or gamepad A/B): take the overlay down.
    virtual void CloseOverlay() = 0;
};

// Where the overlay's Close button sits on the 1280 x 720 canvas.
inline constexpr platform::Rect kOverlayCloseRect{540, 470, 200, 64};

} // namespace app
