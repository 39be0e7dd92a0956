#include "online/OnlineScreen.hpp"

#include "audio/Sound.hpp"
#include "match/SceneNames.hpp"
#include "online/JoinCode.hpp"
#include "online/LocalAddresses.hpp"
#include "online/OnlineService.hpp"
#include "platform/Engine.hpp"

namespace online {

namespace {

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
    const std::string& code = service.shownCode();
    CodeText->text = code.size() > 4 ? code.substr(0, 4) + " " + code.substr(4) : code;
    WaitingText->text = "Waiting for a player\u2026";
    Show(View::Host);
}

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
    try {
        ShowHosting(OnlineService::Start(engine(), setup));
    } catch (const std::exception& e) {
        OnlineService::Notice(engine()) = e.what();
    }
}

void OnlineScreen::ShowJoin() {
    PlayCue(engine(), &rps::Sound::UI2);
    OnlineService::Notice(engine()).clear();
    JoinStatusText->text = "";
    Show(View::Join);
    Focus(*AddressField);
}

void OnlineScreen::Focus(platform::TextField& field) {
    AddressField->typing = &field == AddressField.get();
    CodeField->typing = &field == CodeField.get();
}

void OnlineScreen::Join() {
    PlayCue(engine(), &rps::Sound::UI2);
    const auto address = ParseAddress(AddressField->text);
    if (!address) {
        JoinStatusText->text = AddressField->text.empty()
                                   ? "Type the host's address first"
                                   : "\"" + AddressField->text + "\" is not an address";
        Focus(*AddressField);
        return;
    }
    const auto code = NormaliseJoinCode(CodeField->text);
    if (!code) {
        JoinStatusText->text = "A join code has 8 letters and digits";
        Focus(*CodeField);
        return;
    }
    OnlineSetup setup;
    setup.role = Role::Join;
    setup.address = *address;
    setup.code = *code;
    try {
        OnlineService::Start(engine(), setup);
    } catch (const std::exception& e) {
        JoinStatusText->text = e.what();
        return;
    }
    joining_ = true;
    JoinStatusText->text = "Connecting to " + address->Text() + "\u2026";
}

void OnlineScreen::Cancel() {
    PlayCue(engine(), &rps::Sound::UI4);
    if (auto* service = engine().Service<OnlineService>().get()) {
        service->Cancel();
    }
    OnlineService::Notice(engine()).clear();
    joining_ = false;
    Show(View::Choice);
}

void OnlineScreen::Back() {
    PlayCue(engine(), &rps::Sound::UI4);
    engine().LoadScene(rps::scene::kMenu);
}

void OnlineScreen::OnFrame() {
    const std::string caret = "_";
    AddressCaption->text = AddressField->text + (AddressField->typing ? caret : "");
    CodeCaption->text = CodeField->text + (CodeField->typing ? caret : "");
    NoticeText->text = OnlineService::Notice(engine());
    const bool running = engine().Service<OnlineService>().get() != nullptr;
    if (view_ == View::Host && !running) {
        // Hosting ended before a match began (the port went away): say why on the choice.
        Show(View::Choice);
    } else if (view_ == View::Join && joining_ && !running) {
        joining_ = false;
        JoinStatusText->text = OnlineService::Notice(engine());
    }
}

} // namespace online
