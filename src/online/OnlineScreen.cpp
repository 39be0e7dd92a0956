/*
 * Switches between the choice, host and join views and starts or cancels the OnlineService behind
 * them. The actions only set things going; OnFrame then follows the service and takes its absence
 * as the end of hosting or joining, with the shared Notice as the reason to show. The join code
 * passes through several texts here, and WipeText overwrites them when they are replaced or the
 * screen is disabled.
 */
#include "online/OnlineScreen.hpp"

#include "audio/Sound.hpp"
#include "match/SceneNames.hpp"
#include "online/JoinCode.hpp"
#include "online/LocalAddresses.hpp"
#include "online/OnlineService.hpp"
#include "platform/Engine.hpp"

#include <sodium.h>

namespace online {

namespace {

// The cue is a pointer to a member of rps::Sound, so one function serves all buttons. Without a
// sound service or that source, the press is simply silent.
void PlayCue(const platform::Engine& engine,
             platform::Ref<platform::AudioSource> rps::Sound::*cue) {
    if (auto* sound = engine.Service<rps::Sound>().get(); sound != nullptr && sound->*cue) {
        (sound->*cue)->Play();
    }
}

} // namespace

void OnlineScreen::OnCreate() {
    Show(View::Choice);
    // A host started before this screen (from the command line) is shown waiting.
    if (const auto* service = engine().Service<OnlineService>().get();
        service != nullptr && service->setup().role == Role::Host) {
        ShowHosting(*service);
    }
}

void OnlineScreen::ShowHosting(const OnlineService& service) {
    const OnlineSetup& setup = service.setup();
    std::string addresses;
    for (const std::string& a : LocalAddresses()) {
        addresses += (addresses.empty() ? "" : "\n") + a + ":" + std::to_string(setup.port);
    }
    AddressesText->text =
        addresses.empty() ? "This computer has no network address" : "Join at\n" + addresses;
    // Shown on screen, so one copy stays there; it is wiped when hosting ends.
    WipeText(CodeText->text);
    const std::string& code = service.shownCode();
    // Split for reading aloud or copying: ABCDEFGH is shown as "ABCD EFGH".
    CodeText->text = code.size() > 4 ? code.substr(0, 4) + " " + code.substr(4) : code;
    WaitingText->text = "Waiting for a player\u2026";
    if (AttemptsText) {
        AttemptsText->text.clear();
    }
    Show(View::Host);
}

// The one place that changes view_, so that it agrees with the single active view; OnFrame decides
// by it.
void OnlineScreen::Show(View view) {
    view_ = view;
    ChoiceView->SetActive(view == View::Choice);
    HostView->SetActive(view == View::Host);
    JoinView->SetActive(view == View::Join);
}

void OnlineScreen::Host() {
    PlayCue(engine(), &rps::Sound::UI2);
    // One host at a time: one already listening (started from the command line) is the one
    // shown, rather than a second that could not have its port.
    if (const auto* running = engine().Service<OnlineService>().get();
        running != nullptr && running->setup().role == Role::Host) {
        ShowHosting(*running);
        return;
    }
    OnlineSetup setup;
    setup.role = Role::Host;
    setup.code = NewJoinCode();
    setup.port = port;
    // ShowHosting changes the view as its last step, so if Start throws, the choice stays up and
    // OnFrame shows the notice there.
    try {
        ShowHosting(OnlineService::Start(engine(), setup));
    } catch (const std::exception& e) {
        WipeText(CodeText->text);
        OnlineService::Notice(engine()) = e.what();
    }
}

void OnlineScreen::ShowJoin() {
    PlayCue(engine(), &rps::Sound::UI2);
    // An old notice must go, because OnFrame copies the notice into the join status when an
    // attempt ends.
    OnlineService::Notice(engine()).clear();
    JoinStatusText->text = "";
    Show(View::Join);
    Focus(*AddressField);
}

// Compares by identity: the field must be one of this screen's two, or neither takes the typing.
void OnlineScreen::Focus(platform::TextField& field) {
    AddressField->typing = &field == AddressField.get();
    CodeField->typing = &field == CodeField.get();
}

void OnlineScreen::Join() {
    PlayCue(engine(), &rps::Sound::UI2);
    if (joining_) {
        return; // already on its way
    }
    // The address is checked before the code, and a failed check moves the typing to the field
    // that needs correcting.
    const auto address = ParseAddress(AddressField->text);
    if (!address) {
        JoinStatusText->text = AddressProblem(AddressField->text);
        Focus(*AddressField);
        return;
    }
    auto code = NormaliseJoinCode(CodeField->text);
    if (!code) {
        JoinStatusText->text = "A join code has 8 letters and digits";
        Focus(*CodeField);
        return;
    }
    OnlineSetup setup;
    setup.role = Role::Join;
    setup.address = *address;
    setup.code = std::move(*code);
    // joining_ is set only after Start has returned, so a failure here leaves JOIN ready for
    // another press.
    try {
        OnlineService::Start(engine(), setup);
    } catch (const std::exception& e) {
        JoinStatusText->text = e.what();
        return;
    }
    joining_ = true;
    // Kept so that OnFrame can put this line back once the lookup of the host name is over.
    connectingText_ = "Connecting to " + address->Text() + "\u2026";
    JoinStatusText->text = connectingText_;
}

void OnlineScreen::WipeText(std::string& text) {
    // A plain fill just before clear() could be optimised away; sodium_memzero is not. It must
    // come first, as clear() sets the size to zero.
    sodium_memzero(text.data(), text.size());
    text.clear();
}

void OnlineScreen::Cancel() {
    PlayCue(engine(), &rps::Sound::UI4);
    if (auto* service = engine().Service<OnlineService>().get()) {
        service->Cancel();
    }
    OnlineService::Notice(engine()).clear();
    // OnFrame resets this only in the join view, so left set here it would make Join ignore every
    // press on the next visit.
    joining_ = false;
    if (JoinCaption) {
        JoinCaption->text = "JOIN";
    }
    WipeText(CodeText->text);
    Show(View::Choice);
}

void OnlineScreen::Back() {
    PlayCue(engine(), &rps::Sound::UI4);
    engine().LoadScene(rps::scene::kMenu);
}

void OnlineScreen::OnDisable() {
    WipeText(CodeText->text);
    WipeText(CodeField->text);
    WipeText(CodeCaption->text);
}

void OnlineScreen::OnFrame() {
    const std::string caret = "_";
    AddressCaption->text = AddressField->text + (AddressField->typing ? caret : "");
    // The caption is a second copy of the code typed: overwritten in place, never left behind.
    std::string caption = CodeField->text + (CodeField->typing ? caret : "");
    if (caption != CodeCaption->text) {
        WipeText(CodeCaption->text);
        CodeCaption->text = std::move(caption);
    }
    NoticeText->text = OnlineService::Notice(engine());
    const OnlineService* service = engine().Service<OnlineService>().get();
    const bool running = service != nullptr;
    // The order of the branches matters: the two that deal with a missing service come before
    // those for the same view that use the pointer, which is therefore not null there.
    if (view_ == View::Host && !running) {
        // Hosting ended before a match began (the port went away): say why on the choice.
        WipeText(CodeText->text);
        Show(View::Choice);
    } else if (view_ == View::Host && service->session() != nullptr) {
        WaitingText->text = WaitingLine(*service->session());
        if (AttemptsText) {
            AttemptsText->text = AttemptsLine(*service->session());
        }
    } else if (view_ == View::Join && joining_ && !running) {
        // The attempt ended without a match. The address stays for another try, but the code has
        // to be typed again.
        joining_ = false;
        JoinStatusText->text = OnlineService::Notice(engine());
        WipeText(CodeField->text);
    } else if (view_ == View::Join && joining_) {
        JoinStatusText->text = service->lookingUp()
                                   ? "Looking up " + service->setup().address.host + "\u2026"
                                   : connectingText_;
    }
    if (JoinCaption) {
        // joining_ may just have been cleared above, so the caption returns to JOIN in the same
        // frame.
        JoinCaption->text =
            joining_ && running && service->lookingUp() ? "LOOKING UP\u2026" : "JOIN";
    }
}

std::string OnlineScreen::WaitingLine(const Session& session) {
    return session.link() == Link::Handshake ? "A player is joining\u2026"
                                             : "Waiting for a player\u2026";
}

// Only the first entry is named, and the rest are summed. Counts of 3, 1 and 4 give "3 wrong codes
// from" the first address, then ", 5 from 2 other addresses". With no attempts the line is empty.
std::string OnlineScreen::AttemptsLine(const Session& session) {
    std::string line;
    const auto attempts = session.attempts();
    if (!attempts.empty()) {
        const Attempts& latest = attempts.front();
        line = std::to_string(latest.wrong) + (latest.wrong == 1 ? " wrong code" : " wrong codes") +
               " from " + Endpoint{latest.ip, 0}.IpText();
        if (attempts.size() > 1) {
            int others = 0;
            for (std::size_t i = 1; i < attempts.size(); ++i) {
                others += attempts[i].wrong;
            }
            line += ", " + std::to_string(others) + " from " + std::to_string(attempts.size() - 1) +
                    (attempts.size() == 2 ? " other address" : " other addresses");
        }
    }
    return line;
}

} // namespace online
