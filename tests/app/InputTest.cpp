/*
 * Feeds hand-made SDL events to app::Input and checks which buttons get pressed or focused.
 * Buttons builds scenes from a list of names and rects whose click handlers write into a Pressed
 * record, so a test compares plain lists of names. The usual order is to start the engine, pass
 * events to Handle, then run one Frame before reading the record. The last test puts a fake
 * overlay in front of the same buttons.
 */
#include "app/Input.hpp"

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

struct Pressed {
    std::vector<std::string> names;
};

// The cases are copied into the builder, but pressed is held by reference and must outlive the
// engine; the tests therefore declare it first. Names are added in press order, and a repeated
// press would appear twice.
platform::SceneTable Buttons(std::vector<ButtonCase> cases, Pressed& pressed) {
    platform::SceneTable table;
    table.firstScene = "A";
    const auto build = [cases, &pressed](Engine& engine) {
        for (const ButtonCase& button : cases) {
            platform::Object& o = engine.CreateObject(button.name);
            o.rect = button.rect;
            o.AddComponent<Button>().onClick = [&pressed, name = button.name](const std::string&) {
                pressed.names.push_back(name);
            };
        }
    };
    table.builders["A"] = build;
    // B has the same buttons as A, so a test can change scene without changing the layout.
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

// Gives an empty name when nothing has focus, so a failed expectation prints a readable difference
// rather than following a null pointer.
std::string FocusName(const app::Input& input) {
    return input.focus() != nullptr ? input.focus()->object().name() : "";
}

// Rects are x, y, width and height, so Rock covers x 100 to 300 and y 500 to 580. The order
// matters too: Tab follows it from Rock to Stats. There is no Back button here, which is why
// Escape reaches Menu.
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
        // A new engine and record for each key keep an earlier press out of the comparison, which
        // demands exactly one name.
        Pressed pressed;
        Engine engine(Buttons(kTurn, pressed));
        engine.Start();
        app::Input input;
        input.Update(engine);
        input.Handle(KeyDown(c.key), engine, nullptr);
        engine.Frame(0.016f);
        EXPECT_EQ(pressed.names, std::vector<std::string>{c.pressed}) << SDL_GetKeyName(c.key);
    }
}

TEST(Input, EscapeTriesBackThenMenu) {
    Pressed pressed;
    Engine engine(Buttons({{"Menu", {0, 0, 50, 50}}, {"Back", {100, 0, 50, 50}}}, pressed));
    engine.Start();
    app::Input input;
    input.Handle(KeyDown(SDLK_ESCAPE), engine, nullptr);
    engine.Frame(0.016f);
    // Menu is created first, yet Back wins, so the choice does not follow creation order; a single
    // name also shows that Escape does not press both.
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
    // The steps share one focus, so each starts where the last ended. The first arrow only brings
    // up the focus, on TL. Down from TR must reach BR, 200 lower, and not FarRight, whose centre
    // is a mere 10 lower but 600 to the side. Left from BL finds nothing and stays.
    const struct {
        SDL_Keycode key;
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
    // Shift reverses the direction, and both ends wrap: back from Rock, the first button, gives
    // Stats, the last, and forward from there gives Rock again.
    const struct {
        Uint16 mod;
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

    engine.LoadScene("B");
    // The frame carries out the scene change, and Update then lets the input notice it. Since B
    // has buttons of the same names, an empty focus shows that it was dropped and not carried over
    // by name.
    engine.Frame(0.016f);
    input.Update(engine);
    EXPECT_EQ(input.focus(), nullptr);
}

TEST(Input, PointerPressesTheTopButtonOnReleaseInside) {
    // "Over" is created later, so it is drawn over "Under" where they overlap.
    const std::vector<ButtonCase> stacked{{"Under", {100, 100, 200, 100}},
                                          {"Over", {250, 150, 200, 100}}};
    // Under spans x 100 to 300 and y 100 to 200, Over x 250 to 450 and y 150 to 250. The point
    // 275,175 lies in both and goes to Over. In the third case the release at 400,230 is inside
    // Over alone, so neither button has both press and release.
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
        // The frame runs for the empty cases too, so that a press wrongly taken would show up in
        // the record.
        engine.Frame(0.016f);
        EXPECT_EQ(pressed.names, c.pressed) << c.downX << "," << c.downY;
    }
}

// Stands in for an advertisement: closing it counts the call and hides it, so a test has to set
// showing again before closing it a second time.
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
    // Without the overlay, this key and the click at 150,520 would both press Rock; with it, they
    // must neither press a button nor close the overlay.
    input.Handle(KeyDown(SDLK_1), engine, &overlay);
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 150, 520), engine, &overlay);
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, 150, 520), engine, &overlay);
    EXPECT_EQ(overlay.closes, 0);
    // The centre is worked out from the shared rect, so the test still hits the close button if
    // that rect moves.
    const int cx = static_cast<int>(app::kOverlayCloseRect.x + app::kOverlayCloseRect.w / 2);
    const int cy = static_cast<int>(app::kOverlayCloseRect.y + app::kOverlayCloseRect.h / 2);
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, cx, cy), engine, &overlay);
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, cx, cy), engine, &overlay);
    EXPECT_EQ(overlay.closes, 1);

    overlay.showing = true;
    input.Handle(KeyDown(SDLK_ESCAPE), engine, &overlay);
    EXPECT_EQ(overlay.closes, 2);
    // A press that had slipped past the overlay would be recorded by this frame, so the empty list
    // covers all the events above.
    engine.Frame(0.016f);
    EXPECT_TRUE(pressed.names.empty());
}

} // namespace
