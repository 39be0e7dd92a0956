#pragma once

#include "input/Focus.hpp"
#include "input/PressGate.hpp"
#include "input/Pressable.hpp"
#include "look/Layout.hpp"
#include "look/Overlay.hpp"
#include "platform/Engine.hpp"

#include <SDL2/SDL.h>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace app {

// The names Esc and gamepad B try, first to last: a question's NO, a screen's way back, a turn
// screen's question before leaving the match, the menu button, the menu's QUIT.
inline constexpr const char* kBackNames[] = {"No", "Back", "Leave", "Menu", "Quit"};

// The game's names the input needs, handed in by the wiring: the screen whose fast-forward the
// player can hold, the preference that remembers it was once used, and the setting (1) that
// plays that screen at kQuickFrames speed without holding anything. Without them there is no
// fast-forward.
struct InputNames {
    std::string fastForwardScene;
    std::string speedUpUsedKey;
    std::string quickSpeedKey;
    // The button pressed when the window loses the focus, where the screen has it: a local
    // match pauses while nobody watches.
    std::string pauseOnFocusLoss;
};

// Turns mouse, touch, keyboard and gamepad events into button presses (Engine::Click):
//  - mouse/touch: a press is a release inside the button the pointer went down on; the topmost
//    (last drawn) button wins;
//  - 1/2/3 or R/P/S: the buttons named "Rock", "Paper", "Scissors";
//  - arrows and d-pad move the focus to the nearest button that way, Tab/Shift+Tab in creation
//    order; Enter, Space and gamepad A press the focused one;
//  - Esc and gamepad B: the first of kBackNames that can be pressed; a button without a box is
//    reached only this way, by its name;
//  - a modal group (a splash, a question) takes all input while it is shown; one with a single
//    button is pressed by any key, gamepad button or click;
//  - a repeat of the press that left the last screen, within a double press's time, is held
//    back (PressGate);
//  - the window losing the focus presses InputNames::pauseOnFocusLoss, where it can be pressed;
//  - while a text field is typing, text goes to it (Backspace erases, Ctrl+V pastes) and the
//    letter and digit keys press nothing.
// The focus belongs to the active scene and is forgotten when it changes; it moves to the
// screen's primary button when buttons appear or the focused one goes, and it is shown only
// after a keyboard or gamepad use. While an overlay is up every press goes to its Close button.
class Input {
public:
    explicit Input(InputNames names = {}) : names_(std::move(names)) {}
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Handles one event. Pointer positions must be in canvas pixels, as SDL gives them once the
    // renderer has a logical size.
    void Handle(const SDL_Event& event, platform::Engine& engine, OverlayProvider* overlay);
    // Brings focus and hover up to date with the engine's objects; call once a frame, before
    // drawing.
    void Update(const platform::Engine& engine);

    ButtonStates buttons() const;
    OverlayLook overlayLook() const;
    const platform::Button* focus() const { return focus_.get(); }
    // True while a repeat of the press that left the last screen would still be held back.
    bool HoldingBack(const platform::Engine& engine) const { return gate_.HoldingBack(engine); }
    const InputNames& names() const { return names_; }
    // True while the player holds the result screen's fast-forward: the pointer held down away
    // from the buttons, F, or the gamepad's right shoulder.
    bool FastForwarding(const platform::Engine& engine);

private:
    void Pointer(const SDL_Event& event, platform::Engine& engine, OverlayProvider* overlay);
    void Key(const SDL_KeyboardEvent& key, platform::Engine& engine, OverlayProvider* overlay);
    void Pad(const SDL_ControllerButtonEvent& pad, platform::Engine& engine,
             OverlayProvider* overlay);
    void Move(Direction direction, const platform::Engine& engine);
    void Step(int by, const platform::Engine& engine);
    void Activate(platform::Engine& engine);
    void Back(platform::Engine& engine);
    void PressNamed(const std::string& name, platform::Engine& engine);
    // Forgets the focus and the pointer's button when the scene has changed.
    void Follow(const platform::Engine& engine);
    // The field that takes typing now, or nullptr.
    static platform::TextField* TypingField(const platform::Engine& engine);
    platform::Button* HitTest(const platform::Engine& engine, float x, float y) const;

    InputNames names_;
    platform::Ref<platform::Button> focus_;
    platform::Ref<platform::Button> pressed_;
    platform::Ref<platform::Button> hovered_;
    // The buttons reachable at the last update, to tell when new ones appear.
    std::vector<platform::Ref<platform::Button>> known_;
    // Room for gathering them each frame.
    std::vector<LayeredButton> layered_;
    std::vector<platform::Button*> reachable_;
    std::uint64_t focusLoad_ = 0;
    PressGate gate_;
    bool pointerOnButton_ = false;
    bool showFocus_ = false;
    float mouseX_ = -1;
    float mouseY_ = -1;
    bool overlayPressed_ = false;
    bool overlayUp_ = false;
    std::vector<SDL_GameController*> pads_;
};

} // namespace app
