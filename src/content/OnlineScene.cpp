/*
 * Builds the online screen as three views in one scene: choosing to host or join, hosting, and
 * joining. A single OnlineScreen component receives references to the views, texts and fields, and
 * nearly every button or key handler calls back into it. The two join fields come from one helper
 * and find each other through that component, so both must be stored there before a key reaches
 * them. Below them, a MatchList on the join view drives its own pair of buttons.
 */
#include "content/Build.hpp"
#include "content/Scenes.hpp"
#include "online/JoinCode.hpp"
#include "online/MatchList.hpp"
#include "online/OnlineScreen.hpp"
#include "online/RouterStatus.hpp"

#include <charconv>

namespace content {

namespace {

// Light salmon, ringed dark: it reads on the crowd behind it.
constexpr platform::Color kWarning{1, 0.8f, 0.75f, 1};
constexpr platform::Color kField{0.08f, 0.1f, 0.18f, 1};

// A field to type into: a dark button that takes the typing when pressed, its caption showing
// what was typed.
platform::TextField& MakeField(platform::Engine& engine, online::OnlineScreen& screen,
                               const std::string& name, float y, platform::Object* parent,
                               platform::Ref<platform::Text>& caption) {
    // The button is made without an action, because its action needs the text field, which can
    // only be added once the button's object exists.
    auto& button =
        MakeButton(engine, name, {240, y, 800, 80}, "", "OnlineScreen.Focus", {}, "", parent);
    button.color = kField;
    auto& field = button.object().AddComponent<platform::TextField>();
    button.onClick =
        Call(screen, [ref = platform::Ref<platform::TextField>(field)](
                         online::OnlineScreen& s, const std::string&) { s.Focus(*ref); });
    // The caption parameter refers straight to a member of the screen, so this assignment is what
    // fills AddressCaption or CodeCaption.
    caption = CaptionOf(button);
    caption->fontSize = 44;
    // Typing a form: Enter joins from either field, Tab goes to the other one.
    field.onEnter = [ref = platform::Ref<online::OnlineScreen>(screen)] { ref->Join(); };
    // Both fields are looked up when Tab is pressed, not here: while the address field is being
    // made, neither is stored in the screen yet. From AddressField the comparison holds and
    // CodeField gets the focus; from CodeField it fails and the focus goes back.
    field.onTab = [ref = platform::Ref<online::OnlineScreen>(screen),
                   self = platform::Ref<platform::TextField>(field)](int) {
        ref->Focus(self.get() == ref->AddressField.get() ? *ref->CodeField : *ref->AddressField);
    };
    return field;
}

} // namespace

// The online screen: host or join a match with a friend on another computer.
void BuildOnline(platform::Engine& engine) {
    MakeBackdrop(engine);
    MakeText(engine, "Title", {140, 40, 1000, 120}, "ONLINE", 90, kYellow);
    auto& screen = engine.CreateObject("OnlineScreen").AddComponent<online::OnlineScreen>();
    using S = online::OnlineScreen;
    if (const auto port = engine.Setting("onlinePort")) {
        // If the setting doesn't start with a number, or the number doesn't fit the type of port,
        // from_chars leaves port at the value it had. Parsing stops at the first other character,
        // so "7000x" gives 7000.
        std::from_chars(port->data(), port->data() + port->size(), screen.port);
    }

    auto& choice = engine.CreateObject("ChoiceView");
    // The three buttons are 84 high and 104 apart, which leaves gaps of 20: this one ends at 304
    // and the next starts at 324.
    MakeButton(engine, "HostMatch", {440, 220, 400, 84}, "HOST A MATCH", "OnlineScreen.Host",
               Call(screen, [](S& s, const std::string&) { s.Host(); }), "", &choice);
    MakeButton(engine, "JoinMatch", {440, 324, 400, 84}, "JOIN A MATCH", "OnlineScreen.ShowJoin",
               Call(screen, [](S& s, const std::string&) { s.ShowJoin(); }), "", &choice);
    MakeButton(engine, "Back", {440, 428, 400, 84}, "BACK", "OnlineScreen.Back",
               Call(screen, [](S& s, const std::string&) { s.Back(); }), "", &choice);
    screen.NoticeText =
        MakeText(engine, "NoticeText", {90, 540, 1100, 60}, "", 38, kWarning, &choice);
    screen.NoticeText->outline = {0.02f, 0.02f, 0.08f, 0.9f};
    screen.ChoiceView = choice;

    auto& host = engine.CreateObject("HostView");
    screen.AddressesText =
        MakeText(engine, "AddressesText", {140, 150, 1000, 140}, "", 36, kWhite, &host);
    auto& router = host.AddComponent<online::RouterStatus>();
    // This row ends at 284 + 60 = 344 and the code label starts at 345, so neither can grow
    // towards the other without moving it.
    router.RouterText =
        MakeText(engine, "RouterText", {90, 284, 1100, 60}, "", 26, kKeyHint, &host);
    MakeText(engine, "CodeLabel", {140, 345, 1000, 44}, "JOIN CODE", 34, kYellow, &host);
    screen.CodeText = MakeText(engine, "CodeText", {140, 390, 1000, 100}, "", 84, kWhite, &host);
    screen.WaitingText =
        MakeText(engine, "WaitingText", {140, 500, 1000, 60}, "", 40, kWhite, &host);
    screen.AttemptsText =
        MakeText(engine, "AttemptsText", {140, 556, 1000, 38}, "", 28, kWarning, &host);
    MakeButton(engine, "Cancel", {440, 600, 400, 84}, "CANCEL", "OnlineScreen.Cancel",
               Call(screen, [](S& s, const std::string&) { s.Cancel(); }), "", &host);
    screen.HostView = host;

    auto& join = engine.CreateObject("JoinView");
    MakeText(engine, "AddressLabel", {240, 166, 800, 44}, "IPv4 ADDRESS (host or host:port)", 32,
             kYellow, &join);
    auto& address = MakeField(engine, screen, "AddressField", 212, &join, screen.AddressCaption);
    address.maxLength = 80;
    MakeText(engine, "CodeFieldLabel", {240, 318, 800, 44}, "JOIN CODE", 32, kYellow, &join);
    auto& code = MakeField(engine, screen, "CodeField", 364, &join, screen.CodeCaption);
    code.maxLength = 12;
    std::string lower(online::kCodeAlphabet);
    for (char& c : lower) {
        // Only A to Z change: 'C' becomes 67 - 65 + 97 = 99, which is 'c'. Other characters are
        // kept, so they appear twice in the allowed set below.
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    // Either case can be typed, as can hyphens and spaces between groups of characters.
    code.allowed = std::string(online::kCodeAlphabet) + lower + "- ";
    screen.AddressField = address;
    screen.CodeField = code;
    screen.JoinStatusText =
        MakeText(engine, "JoinStatusText", {90, 462, 1100, 60}, "", 38, kWarning, &join);
    screen.JoinStatusText->outline = {0.02f, 0.02f, 0.08f, 0.9f};
    auto& joinButton =
        MakeButton(engine, "Join", {680, 570, 320, 84}, "JOIN", "OnlineScreen.Join",
                   Call(screen, [](S& s, const std::string&) { s.Join(); }), "", &join);
    screen.JoinCaption = CaptionOf(joinButton);
    // Despite its caption this runs Cancel, as the host view's button does, and not Back like the
    // choice view's button of the same name.
    MakeButton(engine, "Back", {280, 570, 320, 84}, "BACK", "OnlineScreen.Cancel",
               Call(screen, [](S& s, const std::string&) { s.Cancel(); }), "", &join);
    screen.JoinView = join;

    // Matches heard on this network, each a button that fills the address.
    auto& list = join.AddComponent<online::MatchList>();
    list.Screen = screen;
    list.Heading = MakeText(engine, "MatchesHeading", {60, 664, 420, 44}, "", 26, kKeyHint, &join);
    for (int i = 0; i < 2; ++i) {
        // The buttons start at x 500 and 880, each 360 wide, so 20 lies between them and the
        // second ends at 1240. Their top at 660 clears Back and Join, which end at 654. Names
        // count from 1, but the argument passed to Pick counts from 0.
        auto& pick = MakeButton(
            engine, "Match" + std::to_string(i + 1),
            {500.0f + 380.0f * static_cast<float>(i), 660, 360, 52}, "", "MatchList.Pick",
            Call(list, [](online::MatchList& l, const std::string& a) { l.Pick(std::stoi(a)); }),
            std::to_string(i), &join);
        auto& caption = CaptionOf(pick);
        caption.fontSize = 28;
        // No match is known while the scene is built, so the button starts inactive with an empty
        // caption.
        pick.object().SetActive(false);
        // Both lists grow in step, so the index given to Pick is also the position of the button
        // and its caption.
        list.Picks.emplace_back(pick);
        list.PickCaptions.emplace_back(caption);
    }
}

} // namespace content
