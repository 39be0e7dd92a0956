#pragma once

#include "online/Address.hpp"
#include "online/Session.hpp"
#include "platform/Object.hpp"
#include "platform/Ref.hpp"
#include "platform/Widgets.hpp"

#include <cstdint>
#include <string>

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
    platform::Ref<platform::Text> AttemptsText;  // host view: the wrong codes seen
    platform::Ref<platform::TextField> AddressField;
    platform::Ref<platform::TextField> CodeField;
    platform::Ref<platform::Text> AddressCaption;
    platform::Ref<platform::Text> CodeCaption;
    platform::Ref<platform::Text> JoinStatusText; // join view
    platform::Ref<platform::Text> JoinCaption;    // the JOIN button's, "LOOKING UP…" meanwhile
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

    // The host view's line under the code: waiting, or a player joining.
    static std::string WaitingLine(const Session& session);
    // The line under it: how many wrong codes came from where ("3 wrong codes from …"), or none.
    static std::string AttemptsLine(const Session& session);

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    enum class View { Choice, Host, Join };
    void Show(View view);
    // The host view: where to join, the code and "Waiting".
    void ShowHosting(const OnlineService& service);
    // Overwrites a text that held the code before letting it go.
    static void WipeText(std::string& text);
    View view_ = View::Choice;
    bool joining_ = false;
    std::string connectingText_;
};

} // namespace online
