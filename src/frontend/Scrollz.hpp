#pragma once

#include "platform/Component.hpp"

namespace rps {

// Moves its object along the object's own up direction, so a turned roll scrolls sideways.
class Scrollz : public platform::Component {
public:
    // Scene units (pixels, for a widget) per second.
    float scrollSpeed = 20;

protected:
    void OnFrame() override;
};

} // namespace rps
