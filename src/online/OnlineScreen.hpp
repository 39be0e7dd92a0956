#pragma once

#include "online/EnetTransport.hpp"
#include "platform/Object.hpp"
#include "platform/Ref.hpp"
#include "platform/Widgets.hpp"

#include <cstdint>

namespace online {

class OnlineService;

// The controller of the online screen: a choice of HOST A MATCH and JOIN A MATCH, the host's
// view (this computer's addresses and port, the join code, "Waiting for a player…", CANCEL)
// and the joiner's (address and code fields, JOIN, what went wrong in words). The match itself
// begins from here once both computers are connected (OnlineService).
class OnlineScreen : public platform::Component {
public:
    platform::Ref<platform::Object> ChoiceView;
    platform::Ref<platform::Object> HostView;
    platform::Ref<platform::Object> JoinView;
    platform::Ref<platform::Text> NoticeText;    // on the choice view
    platform::Ref<platform::Text> AddressesText; // host view
    platform::Ref<platform::Text> CodeText;      // host view
    platform::Ref<platform::Text> WaitingText;   // host view
    platform::Ref<platform::TextField> AddressField;
    platform::Ref<platform::TextField> CodeField;
    platform::Ref<platform::Text> AddressCaption;
    platform::Ref<platform::Text> CodeCaption;
    platform::Ref<platform::Text> JoinStatusText; // join view
    // The port to host on.
    std::uint16_t port = kDefaultPort;

    // HOST A MATCH: listens with a fresh code and shows the host's view.
    void Host();
    // JOIN A MATCH: the joiner's view, the address field typing.
    void ShowJoin();
    // JOIN: starts joining the typed address with the typed code.
    void Join();
    // Makes one field take the typing.
    void Focus(platform::TextField& field);
    // CANCEL or BACK in a view: stops hosting or joining and shows the choice.
    void Cancel();
    // BACK on the choice: the menu.
    void Back();

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    enum class View { Choice, Host, Join };
    void Show(View view);
    // The host view: where to join, the code and "Waiting".
    void ShowHosting(const OnlineService& service);
    View view_ = View::Choice;
    bool joining_ = false;
};

} // namespace online
