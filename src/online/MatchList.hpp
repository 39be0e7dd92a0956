#pragma once

#include "online/Discovery.hpp"
#include "platform/Object.hpp"
#include "platform/Ref.hpp"
#include "platform/Widgets.hpp"

#include <memory>
#include <vector>

namespace online {

class OnlineScreen;

// The join view's "Matches on this network": listens for hosts' announcements while the view
// shows, lists the matches heard as buttons, and a press fills the address field with one and
// moves the typing to the code.
class MatchList : public platform::Component {
public:
    platform::Ref<OnlineScreen> Screen;
    platform::Ref<platform::Text> Heading;
    std::vector<platform::Ref<platform::Button>> Picks;
    std::vector<platform::Ref<platform::Text>> PickCaptions;
    // The port to listen on for announcements.
    std::uint16_t port = kDiscoveryPort;

    // A match's button: its address into the address field.
    void Pick(int index);

protected:
    void OnFrame() override;
    // The view hidden: stops listening, so the port is free for other games.
    void OnDisable() override;

private:
    std::unique_ptr<MatchFinder> finder_;
};

} // namespace online
