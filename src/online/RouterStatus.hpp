#pragma once

#include "online/PortMapping.hpp"
#include "platform/Ref.hpp"
#include "platform/Widgets.hpp"

#include <string>

namespace online {

// The host view's line about the internet: while this computer hosts, what the router said
// about forwarding the match's port (RouterLine), kept up to date as its answer arrives.
class RouterStatus : public platform::Component {
public:
    platform::Ref<platform::Text> RouterText;

protected:
    void OnFrame() override;

private:
    RouterAnswer::State shown_ = RouterAnswer::State::Asking;
    const void* shownFor_ = nullptr; // the mapping whose answer is on screen
};

} // namespace online
