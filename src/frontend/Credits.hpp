#pragma once

#include "platform/Component.hpp"
#include "platform/Ref.hpp"
#include "platform/Widgets.hpp"

namespace rps {

// The credits screen's controller: returns to the menu by itself once 30 seconds have run out,
// or at once through ToMenu.
class Credits : public platform::Component {
public:
    // The screen's back button, wired to ToMenu; never read here.
    platform::Ref<platform::Button> back;

    // Plays UI4 and returns to the menu, whatever time is left.
    void ToMenu();

protected:
    void OnFrame() override;

private:
    float creditScrollTime = 30;
};

} // namespace rps
