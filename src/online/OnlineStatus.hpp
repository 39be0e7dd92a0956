#pragma once

#include "platform/Ref.hpp"
#include "platform/Widgets.hpp"

namespace online {

// The scene-local part of an online turn or result screen: writes what the other side is doing,
// and on the turn screen hides the hands once this player has chosen and names the one chosen.
class OnlineStatus : public platform::Component {
public:
    platform::Ref<platform::Text> StatusText;
    platform::Ref<platform::Text> ChoiceText; // turn screen only
    platform::Ref<platform::Text> Prompt;     // turn screen only: hidden once chosen
    platform::Ref<platform::Button> Rock;
    platform::Ref<platform::Button> Paper;
    platform::Ref<platform::Button> Scissors;
    platform::Ref<platform::Button> Claim; // turn screen only: shown once the round can be claimed

protected:
    void OnFrame() override;
};

} // namespace online
