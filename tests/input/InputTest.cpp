/*
 * Checks how keyboard and mouse events become button presses, where the focus goes, and which
 * presses are held back after a change of screen. A test typically builds a small scene whose
 * buttons record their names, feeds hand-made SDL events to app::Input, runs an engine frame and
 * compares the recorded names in order. Update is called after the scene or its buttons change, so
 * that the input follows them before the next event. The PressGate tests leave app::Input out and
 * drive the gate directly with chosen times, and one test reads the list of pressable buttons
 * without any events.
 */
#include "input/Input.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using platform::Button;
using platform::Engine;
using platform::Rect;

// A scene of named buttons at given rects; every press is recorded by name.
struct ButtonCase {
    std::string name;
    Rect rect;
};

// The click handlers keep a reference to this, so it has to outlive the engine. The tests declare
// it before the engine, and it is therefore destroyed after it.
struct Pressed {
    std::vector<std::string> names;
};

// Builds scenes A and B with the same buttons, created in the order of the cases. The builder runs
// later, on Start or LoadScene, so it holds its own copy of the cases but only a reference to the
// record.
platform::SceneTable Buttons(std::vector<ButtonCase> cases, Pressed& pressed) {
    platform::SceneTable table;
    table.firstScene = "A";
    const auto build = [cases, &pressed](Engine& engine) {
        for (const ButtonCase& button : cases) {
            platform::Object& o = engine.CreateObject(button.name);
            o.rect = button.rect;
            // The handler owns a copy of the name, so it does not depend on the loop's element.
            o.AddComponent<Button>().onClick = [&pressed, name = button.name](const std::string&) {
                pressed.names.push_back(name);
            };
        }
    };
    table.builders["A"] = build;
    table.builders["B"] = build;
    return table;
}

SDL_Event KeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

// SDL keeps the position in a different union member for motion and for buttons, so each type
// fills its own. Button events are for the left button; a test that wants another one changes the
// field afterwards.
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Gives an empty string when nothing has the focus, so a failed comparison prints names and no
// null pointer is followed.
std::string FocusName(const app::Input& input) {
    return input.focus() != nullptr ? input.focus()->object().name() : "";
}

// The order matters: it is the creation order, which the Tab test walks from Rock, the first, to
// Stats, the last.
const std::vector<ButtonCase> kTurn{{"Rock", {100, 500, 200, 80}},
                                    {"Paper", {400, 500, 200, 80}},
                                    {"Scissors", {700, 500, 200, 80}},
                                    {"Menu", {20, 20, 120, 60}},
                                    {"Stats", {1100, 20, 120, 60}}};

TEST(Input, KeysPressTheNamedButtons) {
    const struct {
        SDL_Keycode key;
        const char* pressed;
    } cases[] = {{SDLK_1, "Rock"},     {SDLK_r, "Rock"},     {SDLK_2, "Paper"},
                 {SDLK_p, "Paper"},    {SDLK_3, "Scissors"}, {SDLK_s, "Scissors"},
                 {SDLK_KP_2, "Paper"}, {SDLK_ESCAPE, "Menu"}};
    for (const auto& c : cases) {
        // A new engine and record for each key, so no press or focus carries over into the next
        // case.
        Pressed pressed;
        Engine engine(Buttons(kTurn, pressed));
        engine.Start();
        app::Input input;
        input.Update(engine);
        input.Handle(KeyDown(c.key), engine, nullptr);
        engine.Frame(0.016f);
        // Compares the whole list, so a second press or a press of another button fails as well. A
        // frame has run before the check, so a press that waits for one is counted.
        EXPECT_EQ(pressed.names, std::vector<std::string>{c.pressed}) << SDL_GetKeyName(c.key);
    }
}

TEST(Input, EscapeTriesBackThenMenu) {
    Pressed pressed;
    // Menu is created first, so taking the first match in creation order would give the wrong
    // answer here.
    Engine engine(Buttons({{"Menu", {0, 0, 50, 50}}, {"Back", {100, 0, 50, 50}}}, pressed));
    engine.Start();
    app::Input input;
    input.Handle(KeyDown(SDLK_ESCAPE), engine, nullptr);
    engine.Frame(0.016f);
    EXPECT_EQ(pressed.names, std::vector<std::string>{"Back"});
}

TEST(Input, ArrowsMoveToTheNearestButtonThatWay) {
    // A 2 x 2 grid with a far button straight right of the top row.
    Pressed pressed;
    Engine engine(Buttons({{"TL", {100, 100, 100, 50}},
                           {"TR", {300, 100, 100, 50}},
                           {"BL", {100, 300, 100, 50}},
                           {"BR", {300, 300, 100, 50}},
                           {"FarRight", {900, 110, 100, 50}}},
                          pressed));
    engine.Start();
    app::Input input;
    input.Update(engine);
    const struct {
        SDL_Keycode key;
        // The steps form one walk, each starting from the focus the last one left. The first Right
        // finds no focus and only gives it to TL. From TL, Right goes to TR, 200 units away, and
        // not to FarRight at 800. The second Left finds nothing further left and stays on BL.
        // FarRight lies 10 units lower than TR and still counts as to the right.
        const char* focus;
    } steps[] = {{SDLK_RIGHT, "TL"}, {SDLK_RIGHT, "TR"},      {SDLK_DOWN, "BR"},
                 {SDLK_LEFT, "BL"},  {SDLK_LEFT, "BL"},       {SDLK_UP, "TL"},
                 {SDLK_RIGHT, "TR"}, {SDLK_RIGHT, "FarRight"}};
    for (const auto& step : steps) {
        input.Handle(KeyDown(step.key), engine, nullptr);
        EXPECT_EQ(FocusName(input), step.focus) << "after " << SDL_GetKeyName(step.key);
    }
    input.Handle(KeyDown(SDLK_RETURN), engine, nullptr);
    engine.Frame(0.016f);
    EXPECT_EQ(pressed.names, std::vector<std::string>{"FarRight"});
}

TEST(Input, TabCyclesInCreationOrderAndFocusResetsWithTheScene) {
    Pressed pressed;
    Engine engine(Buttons(kTurn, pressed));
    engine.Start();
    app::Input input;
    input.Update(engine);
    const struct {
        Uint16 mod;
        // The first Tab, with no focus yet, takes the first button. Shift goes backwards: from
        // Paper to Rock, then round the start to Stats, the last, from where a plain Tab wraps to
        // Rock.
        const char* focus;
    } steps[] = {{KMOD_NONE, "Rock"},
                 {KMOD_NONE, "Paper"},
                 {KMOD_LSHIFT, "Rock"},
                 {KMOD_LSHIFT, "Stats"},
                 {KMOD_NONE, "Rock"}};
    for (const auto& step : steps) {
        input.Handle(KeyDown(SDLK_TAB, step.mod), engine, nullptr);
        EXPECT_EQ(FocusName(input), step.focus);
    }
    EXPECT_NE(input.buttons().focused, nullptr);

    // Scene B has buttons of the same names and places, so an empty focus afterwards shows that it
    // is dropped with the scene and not found again by name.
    engine.LoadScene("B");
    engine.Frame(0.016f);
    input.Update(engine);
    EXPECT_EQ(input.focus(), nullptr);
}

TEST(Input, PointerPressesTheTopButtonOnReleaseInside) {
    // "Over" is created later, so it is drawn over "Under" where they overlap.
    const std::vector<ButtonCase> stacked{{"Under", {100, 100, 200, 100}},
                                          {"Over", {250, 150, 200, 100}}};
    // The buttons overlap where x is 250 to 300 and y is 150 to 200, so the point 275, 175 lies in
    // both and must go to Over. In the third case the release at 400, 230 is inside Over, but the
    // press began on Under, so neither counts.
    const struct {
        int downX, downY, upX, upY;
        std::vector<std::string> pressed;
    } cases[] = {
        {150, 120, 160, 130, {"Under"}},
        {275, 175, 280, 180, {"Over"}},
        {150, 120, 400, 230, {}}, // slid off onto another button
        {600, 600, 150, 120, {}}, // went down outside any button
    };
    for (const auto& c : cases) {
        Pressed pressed;
        Engine engine(Buttons(stacked, pressed));
        engine.Start();
        app::Input input;
        input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, c.downX, c.downY), engine, nullptr);
        input.Handle(Mouse(SDL_MOUSEBUTTONUP, c.upX, c.upY), engine, nullptr);
        engine.Frame(0.016f);
        EXPECT_EQ(pressed.names, c.pressed) << c.downX << "," << c.downY;
    }
}

// Counts the closes and hides itself at each one, so a test has to set showing again before it can
// send another event to the overlay.
struct FakeOverlay : app::OverlayProvider {
    bool showing = true;
    int closes = 0;
    bool OverlayShowing() const override { return showing; }
    std::string OverlayTitle() const override { return "Test advertisement"; }
    void CloseOverlay() override {
        ++closes;
        showing = false;
    }
};

TEST(Input, OverlayTakesEveryPressUntilClosed) {
    Pressed pressed;
    Engine engine(Buttons(kTurn, pressed));
    engine.Start();
    app::Input input;
    FakeOverlay overlay;
    // Without the overlay, this key and the click at 150, 520, which lies within Rock, would both
    // press Rock. They must neither reach the scene nor close the overlay.
    input.Handle(KeyDown(SDLK_1), engine, &overlay);
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 150, 520), engine, &overlay);
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, 150, 520), engine, &overlay);
    EXPECT_EQ(overlay.closes, 0);
    const int cx = static_cast<int>(app::kOverlayCloseRect.x + app::kOverlayCloseRect.w / 2);
    const int cy = static_cast<int>(app::kOverlayCloseRect.y + app::kOverlayCloseRect.h / 2);
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, cx, cy), engine, &overlay);
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, cx, cy), engine, &overlay);
    EXPECT_EQ(overlay.closes, 1);

    // The click has hidden the overlay. Unless it shows again, Escape would go to the scene and
    // press Menu.
    overlay.showing = true;
    input.Handle(KeyDown(SDLK_ESCAPE), engine, &overlay);
    EXPECT_EQ(overlay.closes, 2);
    engine.Frame(0.016f);
    // Checked at the end, after a frame, so it covers all the events above, including the clicks
    // and the Escape that closed the overlay.
    EXPECT_TRUE(pressed.names.empty());
}

// Two screens with a button at the same place: "Go" on the first leaves for the second, whose
// "Card" lies under it, as the menu's TWO PLAYERS lies over the next screen's PAPER card.
platform::SceneTable TwoScreens(Pressed& pressed) {
    platform::SceneTable table;
    table.firstScene = "First";
    const auto make = [&pressed](Engine& engine, const std::string& name, bool leaves) {
        // Both screens put their button at the same rect, so one point hits either. The first is
        // named Paper so that key 2 can press it too, which lets the double-press test run by
        // keyboard and by mouse.
        platform::Object& o = engine.CreateObject(name);
        o.rect = Rect{100, 100, 200, 100};
        o.AddComponent<Button>().onClick = [&pressed, &engine, name, leaves](const std::string&) {
            pressed.names.push_back(name);
            if (leaves) {
                engine.LoadScene("Second");
            }
        };
    };
    table.builders["First"] = [make](Engine& e) { make(e, "Paper", true); };
    table.builders["Second"] = [make](Engine& e) { make(e, "Card", false); };
    return table;
}

SDL_Event KeyUp(SDL_Keycode key) {
    SDL_Event e = KeyDown(key);
    e.type = SDL_KEYUP;
    return e;
}

// Press and release come at one point with no frame between them, so the button under it gets a
// complete click.
void Click(app::Input& input, Engine& engine, int x, int y) {
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, x, y), engine, nullptr);
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, x, y), engine, nullptr);
}

TEST(PressGate, HoldsBackOnlyARepeatOfThePressThatLeftTheScreen) {
    const app::Control f{app::Control::Kind::Key, SDLK_f};
    const app::Control g{app::Control::Kind::Key, SDLK_g};
    const app::Control pointer{app::Control::Kind::Pointer, SDL_BUTTON_LEFT};
    const app::Control padA{app::Control::Kind::Pad, SDL_CONTROLLER_BUTTON_A};
    const struct {
        const char* name;
        app::Control leaving;
        app::Control next;
        float x;
        float y;
        // Cases at 0.25 s are held back and at 0.35 s count, so kDoublePressSeconds has to lie
        // above 0.25 and no higher than 0.35. Pointer cases compare with the first press at 200,
        // 150: 205, 154 is still the same place, 600, 150 is not.
        float after; // seconds after the press that left
        bool counts;
    } cases[] = {
        {"the same key", f, f, 0, 0, 0.15f, false},
        {"the same key once the double-press time is over", f, f, 0, 0, 0.35f, true},
        {"another key", f, g, 0, 0, 0.15f, true},
        {"a click after a key", f, pointer, 200, 150, 0.15f, true},
        {"a click at the same place", pointer, pointer, 205, 154, 0.15f, false},
        {"a click elsewhere", pointer, pointer, 600, 150, 0.15f, true},
        {"the same pad button", padA, padA, 0, 0, 0.25f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pressed pressed;
        Engine engine(TwoScreens(pressed));
        engine.Start();
        app::PressGate gate;
        EXPECT_TRUE(gate.Down(c.leaving, engine, 200, 150)) << "the first screen follows no other";
        EXPECT_FALSE(gate.HoldingBack(engine)) << "nothing has left yet";
        engine.LoadScene("Second");
        // This frame carries out the scene change, and Follow then tells the gate about it. Its
        // 0.05 s is part of the time since the press, so the later frame adds only the rest of
        // c.after.
        engine.Frame(0.05f);
        gate.Follow(engine);
        // When another control comes next, the first is released beforehand. With the same control
        // no release comes between the two presses, so the Up at the end answers for the second
        // one.
        if (!(c.leaving == c.next)) {
            gate.Up(c.leaving);
        }
        engine.Frame(c.after - 0.05f);
        // HoldingBack goes by time alone. Another key at 0.15 s therefore counts even while the
        // gate says it is holding back: the gate stops repeats, not every press.
        EXPECT_EQ(gate.HoldingBack(engine), c.after < app::PressGate::kDoublePressSeconds);
        EXPECT_EQ(gate.Down(c.next, engine, c.x, c.y), c.counts);
        EXPECT_EQ(gate.Up(c.next), c.counts) << "a release counts only after a press that did";
    }
}

// Tells two questions apart: Held is about a press that belongs to the current screen and ends
// with the change, while IsDown follows the control itself until its release.
TEST(PressGate, AControlHeldAcrossTheChangeIsNoPressButIsStillDown) {
    Pressed pressed;
    Engine engine(TwoScreens(pressed));
    engine.Start();
    app::PressGate gate;
    const app::Control f{app::Control::Kind::Key, SDLK_f};
    EXPECT_TRUE(gate.Down(f, engine));
    EXPECT_TRUE(gate.Held(f));
    engine.LoadScene("Second");
    engine.Frame(0.1f);
    gate.Follow(engine);
    EXPECT_FALSE(gate.Held(f)) << "held across the change";
    EXPECT_TRUE(gate.IsDown(f)) << "a hold goes on whatever the screen";
    EXPECT_FALSE(gate.Up(f)) << "its release is no press on this screen";
    EXPECT_FALSE(gate.IsDown(f));
}

// A double click, or a key pressed twice, that leaves the first screen is one press there; the
// next screen takes presses once it has settled.
TEST(Input, ADoublePressThatLeavesTheScreenIsOnePress) {
    for (const bool keys : {false, true}) {
        SCOPED_TRACE(keys ? "2 2 on the keyboard" : "double click");
        Pressed pressed;
        Engine engine(TwoScreens(pressed));
        engine.Start();
        app::Input input;
        input.Update(engine);
        const auto press = [&] {
            if (keys) {
                input.Handle(KeyDown(SDLK_2), engine, nullptr);
                input.Handle(KeyUp(SDLK_2), engine, nullptr);
            } else {
                Click(input, engine, 150, 150);
            }
        };
        // Three presses fall within the holding time: at 0, 1/60 and 11/60 s. Only the first may
        // count, since the other two meet the second screen too early.
        press();
        engine.Frame(1.0f / 60);
        input.Update(engine);
        press();
        for (int i = 0; i < 10; ++i) {
            engine.Frame(1.0f / 60);
            input.Update(engine);
        }
        press();
        engine.Frame(1.0f / 60);
        EXPECT_EQ(pressed.names, std::vector<std::string>{"Paper"});
        EXPECT_TRUE(input.HoldingBack(engine));

        // Together with the frame after the third press these make 21 frames, 0.35 s since that
        // press and about 0.53 s since the first, so the gate has opened again.
        for (int i = 0; i < 20; ++i) {
            engine.Frame(1.0f / 60);
            input.Update(engine);
        }
        EXPECT_FALSE(input.HoldingBack(engine));
        // A click in both runs, because key 2 looks for Paper and the second screen has only Card.
        Click(input, engine, 150, 150);
        engine.Frame(1.0f / 60);
        EXPECT_EQ(pressed.names, (std::vector<std::string>{"Paper", "Card"}));
    }
}

// The result screen's shape: PAUSE first, then MENU and the primary NEXT ROUND; PAUSE gives way
// to the primary RESUME and back.
TEST(Input, FocusMovesToThePrimaryButtonWhenButtonsAppearOrTheFocusedOneGoes) {
    Pressed pressed;
    Engine engine(Buttons({{"Pause", {1070, 24, 186, 64}},
                           {"Resume", {1070, 24, 186, 64}},
                           {"Menu", {280, 610, 320, 84}},
                           {"Reset", {680, 610, 320, 84}}},
                          pressed));
    engine.Start();
    // Also brings hidden buttons back, so it relies on Find returning inactive objects too.
    const auto set = [&](const std::string& name, bool active) {
        engine.Find(name)->SetActive(active);
    };
    engine.Find("Resume")->GetComponent<Button>()->primary = true;
    engine.Find("Reset")->GetComponent<Button>()->primary = true;
    // Leaves Pause as the only active button. It is not primary, so the first Return can give the
    // focus to nothing else.
    for (const char* name : {"Resume", "Menu", "Reset"}) {
        set(name, false);
    }
    app::Input input;
    input.Update(engine);
    input.Handle(KeyDown(SDLK_RETURN), engine, nullptr);
    EXPECT_EQ(FocusName(input), "Pause");

    set("Menu", true);
    set("Reset", true);
    input.Update(engine);
    EXPECT_EQ(FocusName(input), "Reset") << "the buttons appeared";

    // Moves the focus off the primary button, so that the next change starts from Menu, which
    // stays active throughout. The focus must still jump to Resume, because a primary button has
    // just appeared.
    input.Handle(KeyDown(SDLK_LEFT), engine, nullptr);
    EXPECT_EQ(FocusName(input), "Menu");
    set("Pause", false);
    set("Resume", true);
    input.Update(engine);
    EXPECT_EQ(FocusName(input), "Resume") << "paused";
    set("Resume", false);
    set("Pause", true);
    input.Update(engine);
    // Pause has appeared as well, at the very place of Resume, but it is not primary, so the focus
    // goes to Reset.
    EXPECT_EQ(FocusName(input), "Reset") << "the focused one went";
    EXPECT_NE(input.buttons().focused, nullptr);

    // A mouse player's focus moves the same way but is never shown.
    input.Handle(Mouse(SDL_MOUSEMOTION, 5, 5), engine, nullptr);
    // The point 5, 5 lies on none of the buttons, so it is the mouse movement itself, not hovering
    // over a button, that hides the focus.
    EXPECT_EQ(input.buttons().focused, nullptr);
}

// The pressable buttons follow the objects' creation order within a layer, whenever each button
// was added, and an object counts with its first live button only.
TEST(Input, PressableButtonsFollowTheObjectsAndEachObjectsFirstLiveButton) {
    Pressed pressed;
    Engine engine(Buttons({{"A", {0, 0, 50, 50}}, {"B", {100, 0, 50, 50}}}, pressed));
    engine.Start();
    engine.Frame(1.0f / 60);
    platform::Object& a = *engine.Find("A");
    platform::Object& b = *engine.Find("B");
    platform::Object& c = engine.CreateObject("C");
    c.rect = Rect{200, 0, 50, 50};
    Button& cFirst = c.AddComponent<Button>();
    Button& cSecond = c.AddComponent<Button>();
    Button& aSecond = a.AddComponent<Button>(); // added last, on the first object
    Button& aFirst = *a.GetComponent<Button>();
    Button& bOnly = *b.GetComponent<Button>();
    using Order = std::vector<Button*>;
    // Five buttons exist, but A and C each count once, with the button added first. That aSecond
    // was added last of all does not move A from its place.
    EXPECT_EQ(app::PressableButtons(engine), (Order{&aFirst, &bOnly, &cFirst}));

    auto& layer = b.AddComponent<platform::WidgetGroup>();
    layer.sortOrder = 1;
    // The group's sort order of 1 lifts B above the other two, so it now comes last although it
    // was created before C.
    EXPECT_EQ(app::PressableButtons(engine), (Order{&aFirst, &cFirst, &bOnly}));

    // A destroyed component counts as gone at once, before the frame carries it out.
    engine.Destroy(aFirst);
    engine.Destroy(cFirst);
    engine.Destroy(layer);
    // With their first buttons gone, A and C are represented by their second ones, and without its
    // group B returns to its place between them.
    EXPECT_EQ(app::PressableButtons(engine), (Order{&aSecond, &bOnly, &cSecond}));
    // After this frame the destroyed components are gone for good, so aFirst, cFirst and layer
    // must not be used below. The list has to stay the same across it.
    engine.Frame(1.0f / 60);
    EXPECT_EQ(app::PressableButtons(engine), (Order{&aSecond, &bOnly, &cSecond}));
    // C has no other live button, so turning this one off removes C from the list altogether.
    cSecond.interactable = false;
    engine.Destroy(b);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(app::PressableButtons(engine), (Order{&aSecond}));
}

// A splash: one modal button over the screen. A question: YES and NO over it.
TEST(Input, AModalGroupTakesAllInput) {
    Pressed pressed;
    platform::SceneTable table;
    table.firstScene = "A";
    table.builders["A"] = [&pressed](Engine& engine) {
        const auto button = [&](const std::string& name, Rect rect, platform::Object* parent) {
            platform::Object& o = engine.CreateObject(name, parent);
            o.rect = rect;
            auto& b = o.AddComponent<Button>();
            b.onClick = [&pressed, name](const std::string&) { pressed.names.push_back(name); };
            // Returned so that the caller can mark the button as primary in the same statement.
            return &b;
        };
        button("Rock", {100, 500, 200, 80}, nullptr);
        button("Menu", {20, 20, 120, 60}, nullptr);
        platform::Object& question = engine.CreateObject("Question");
        question.rect = Rect{0, 0, 1280, 720};
        question.AddComponent<platform::WidgetGroup>().modal = true;
        button("Yes", {400, 400, 200, 80}, &question)->primary = true;
        button("No", {700, 400, 200, 80}, &question);
        // Starts hidden, so the splash is the only active modal group in the first half of the
        // test.
        question.SetActive(false);
        platform::Object& splash = engine.CreateObject("Splash");
        splash.rect = Rect{0, 0, 1280, 720};
        splash.AddComponent<platform::WidgetGroup>().modal = true;
        // The splash carries its button on the group's own object, so any press can go to it. The
        // question has none of its own, only the two children, so a press outside them has nowhere
        // to go.
        splash.AddComponent<Button>().onClick = [&pressed](const std::string&) {
            pressed.names.push_back("Splash");
        };
    };
    Engine engine(std::move(table));
    engine.Start();
    app::Input input;
    input.Update(engine);
    for (SDL_Keycode key : {SDLK_1, SDLK_RETURN, SDLK_TAB, SDLK_ESCAPE, SDLK_a}) {
        input.Handle(KeyDown(key), engine, nullptr);
    }
    Click(input, engine, 150, 540);
    // Only the press is sent, with no release: the right button has to count on the way down.
    SDL_Event right = Mouse(SDL_MOUSEBUTTONDOWN, 150, 540);
    right.button.button = SDL_BUTTON_RIGHT;
    input.Handle(right, engine, nullptr);
    engine.Frame(1.0f / 60);
    // Five keys, one left click and one right press make seven. Tab is among them, so it presses
    // the splash instead of moving the focus, which stays empty.
    EXPECT_EQ(pressed.names, std::vector<std::string>(7, "Splash"));
    EXPECT_EQ(input.focus(), nullptr);

    engine.Find("Splash")->SetActive(false);
    engine.Find("Question")->SetActive(true);
    // Lets the input see that the question's buttons have appeared, which puts the focus on Yes,
    // the primary one, before Return is sent.
    input.Update(engine);
    pressed.names.clear();
    Click(input, engine, 150, 540); // Rock, under the question
    input.Handle(KeyDown(SDLK_1), engine, nullptr);
    input.Handle(KeyDown(SDLK_ESCAPE), engine, nullptr);
    input.Handle(KeyDown(SDLK_RETURN), engine, nullptr);
    engine.Frame(1.0f / 60);
    // The click and key 1 aim at Rock outside the group and do nothing. Escape presses No, not the
    // Menu button beneath, and Return presses the focused Yes, hence this order.
    EXPECT_EQ(pressed.names, (std::vector<std::string>{"No", "Yes"}));
}

} // namespace
