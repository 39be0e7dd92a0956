#pragma once

#include "platform/Ref.hpp"
#include "platform/Widgets.hpp"

namespace rps {

// The board of round icons. In the result screen it also has the round judged on its first
// frame, then hides itself until the announcement reveals it.
class RoundTracker : public platform::Component {
public:
    platform::Ref<platform::Image> p1round1;
    platform::Ref<platform::Image> p1round2;
    platform::Ref<platform::Image> p1round3;
    platform::Ref<platform::Image> p2round1;
    platform::Ref<platform::Image> p2round2;
    platform::Ref<platform::Image> p2round3;
    platform::Ref<platform::Text> p1rounds;
    platform::Ref<platform::Text> p2rounds;
    platform::Sprite win;
    platform::Sprite lose;
    platform::Sprite draw;

    // Sets the icons of every played round from the choice slots.
    void CheckWinner();
    // Makes the six icons and the two labels fully transparent.
    void Invisible();
    // Makes the six icons opaque white and the two labels opaque yellow.
    void Visible();

protected:
    void OnFirstFrame() override;
};

} // namespace rps
