#pragma once

#include "platform/Ref.hpp"
#include "platform/Widgets.hpp"

namespace rps {

// The result screen's "HOLD TO SPEED UP": shown until the player has sped a result screen up
// once, and only while there is something to wait for, before the screen's buttons appear.
class SpeedUpHint : public platform::Component {
public:
    // The preference that is set once the player has sped a result screen up.
    static constexpr const char* kUsedKey = "SpeedUpUsed";

    platform::Ref<platform::Text> hint;
    // The next-round button: once it shows, nothing is left to speed up.
    platform::Ref<platform::Button> waitFor;

protected:
    void OnEnable() override { Follow(); }
    void OnFrame() override { Follow(); }

private:
    void Follow();
};

} // namespace rps
