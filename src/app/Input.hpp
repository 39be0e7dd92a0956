#pragma once

#include "app/Overlay.hpp"
#include "app/Renderer.hpp"
#include "platform/Engine.hpp"

#include <SDL2/SDL.h>
#include <string>
#include <vector>

namespace app {

// The buttons a player can press now: active, enabled and interactable, in creation order.
std::vector<platform::Button*> PressableButtons(const platform::Engine& engine);

// Turns mouse, touch, keyboard and gamepad events into button presses (Engine::Click):
//  - mouse/touch: a press is a release inside the button the pointer went down on; the topmost
//    (last drawn) button wins;
//  - 1/2/3 or R/P/S: the buttons named "Rock", "Paper", "Scissors";
//  - arrows and d-pad move the focus to the nearest button that way, Tab/Shift+Tab in creation
//    order; Enter, Space and gamepad A press the focused one;
//  - Esc and gamepad B: the first of "Back" and "Menu" that can be pressed;
//  - while a text field is typing, text goes to it (Backspace erases, Ctrl+V pastes) and the
//    letter and digit keys press nothing.
// The focus belongs to the active scene and is forgotten when it changes; it is shown only after
// a keyboard or gamepad use. While an overlay is up every press goes to its Close button.
class Input {
public:
    Input() = default;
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

private:
    enum class Direction { Left, Right, Up, Down };

    void Pointer(const SDL_Event& event, platform::Engine& engine, OverlayProvider* overlay);
    void Key(const SDL_KeyboardEvent& key, platform::Engine& engine, OverlayProvider* overlay);
    void Pad(const SDL_ControllerButtonEvent& pad, platform::Engine& engine,
             OverlayProvider* overlay);
    void Move(Direction direction, const platform::Engine& engine);
    void Step(int by, const platform::Engine& engine);
    void Activate(platform::Engine& engine);
    void Back(platform::Engine& engine);
    void PressNamed(const std::string& name, platform::Engine& engine);
    // The field that takes typing now, or nullptr.
    static platform::TextField* TypingField(const platform::Engine& engine);
    platform::Button* HitTest(const platform::Engine& engine, float x, float y) const;

    platform::Ref<platform::Button> focus_;
    platform::Ref<platform::Button> pressed_;
    platform::Ref<platform::Button> hovered_;
    std::string focusScene_;
    bool showFocus_ = false;
    float mouseX_ = -1;
    float mouseY_ = -1;
    bool overlayPressed_ = false;
    bool overlayUp_ = false;
    std::vector<SDL_GameController*> pads_;
};

} // namespace app
