/*
 * Routes SDL input to a showing overlay, a modal group's only button, a typing text field or the
 * active screen's buttons, where a press ends in Engine::Click. Unless an overlay takes the event,
 * key, pad and left-button handling first calls Follow, so that focus and press state from an
 * earlier scene is gone before it is used, and then asks the gate whether a new press counts.
 * Update settles focus, pressed and hovered buttons against what can be reached now, and buttons()
 * hands the result to the drawing.
 */
#include "input/Input.hpp"

#include "input/Focus.hpp"
#include "input/Pressable.hpp"

#include <algorithm>
#include <utility>

namespace app {

using platform::Button;
using platform::Engine;
using platform::Object;
using platform::TextField;

namespace {

bool IsConfirmKey(SDL_Keycode key) {
    return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE;
}

// The kind keeps apart codes that SDL numbers separately: 1 is both the left mouse button and
// gamepad B.
constexpr Control kPointer{Control::Kind::Pointer, SDL_BUTTON_LEFT};
constexpr Control kFastKey{Control::Kind::Key, SDLK_f};
constexpr Control kFastPad{Control::Kind::Pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER};

// The reachable button that a letter or digit key presses by its shortcut, or nullptr.
Button* ShortcutButton(const Engine& engine, SDL_Keycode code) {
    // The range test must come before the cast to char, which would turn other keys into letters:
    // keypad 9 is 0x40000061, and its low byte is 'a'.
    const bool letterOrDigit =
        (code >= SDLK_a && code <= SDLK_z) || (code >= SDLK_0 && code <= SDLK_9);
    if (!letterOrDigit) {
        return nullptr;
    }
    for (Button* b : ReachableButtons(engine)) {
        if (b->shortcut == static_cast<char>(code)) {
            return b;
        }
    }
    return nullptr;
}

} // namespace

Input::~Input() {
    // Handle opened these pads, and it drops a removed pad from the list as it closes it, so none
    // is closed twice.
    for (SDL_GameController* pad : pads_) {
        SDL_GameControllerClose(pad);
    }
}

void Input::Follow(const Engine& engine) {
    gate_.Follow(engine);
    // The load count is compared rather than the scene's name, so loading the same scene again
    // also starts afresh. With known_ empty, every button of the new screen is new to Update.
    if (engine.sceneLoads() != focusLoad_) {
        focusLoad_ = engine.sceneLoads();
        focus_ = nullptr;
        pressed_ = nullptr;
        known_.clear();
        // A pointer held across the change lies on whatever the new screen has there.
        pointerOnButton_ = gate_.IsDown(kPointer) && HitTest(engine, mouseX_, mouseY_) != nullptr;
    }
}

void Input::Update(const Engine& engine) {
    Follow(engine);
    PressableButtonsInto(engine, layered_, reachable_, true);
    const std::vector<Button*>& buttons = reachable_;
    const auto reachable = [&](const Button* b) {
        return b != nullptr && std::find(buttons.begin(), buttons.end(), b) != buttons.end();
    };
    // Having no focus at all is not a loss; then only newly appeared buttons can give it one.
    const bool lost = focus_.get() != nullptr && !reachable(focus_.get());
    const auto isNew = [this](const Button* b) {
        return std::none_of(known_.begin(), known_.end(),
                            [b](const auto& known) { return known.get() == b; });
    };
    // Mostly the same buttons as last frame: then none is new, without asking for each.
    const bool same =
        known_.size() == buttons.size() &&
        std::equal(buttons.begin(), buttons.end(), known_.begin(),
                   [](const Button* b, const auto& known) { return known.get() == b; });
    const bool appeared = !same && std::any_of(buttons.begin(), buttons.end(), isNew);
    if (lost || appeared) {
        // Any newcomer, primary or not, sends the focus to a primary button if there is one.
        // Without one, a focus that can still be reached stays where it is.
        if (Button* primary = PrimaryFocus(buttons, isNew); primary != nullptr) {
            focus_ = primary;
        } else if (lost) {
            focus_ = nullptr;
        }
    }
    if (!reachable(pressed_.get())) {
        pressed_ = nullptr;
    }
    // This must come after the choice above, because isNew reads known_: filled earlier, it would
    // make no button new.
    if (!same) {
        known_.assign(buttons.begin(), buttons.end());
    }
    // The buttons just gathered, not gathered again: this runs every frame.
    hovered_ = TopButtonAt(buttons, mouseX_, mouseY_);
}

bool Input::FastForwarding(const Engine& engine) {
    // Follow works out pointerOnButton_ again after a scene change, so a pointer held since the
    // last screen is judged by what lies under it on this one.
    Follow(engine);
    if (names_.fastForwardScene.empty() || engine.activeScene() != names_.fastForwardScene ||
        overlayUp_ || engine.heldByAdvertisement() || engine.held()) {
        return false;
    }
    // Whatever is held now counts, even a hold begun before this screen came: holding changes
    // no screen.
    const bool held = gate_.IsDown(kFastKey) || gate_.IsDown(kFastPad) ||
                      (gate_.IsDown(kPointer) && !pointerOnButton_);
    // A modal group with a pressable button stops the fast-forward even while the control stays
    // down.
    return held && TopModal(PressableButtons(engine)) == nullptr;
}

ButtonStates Input::buttons() const {
    if (overlayUp_) {
        return {};
    }
    return {hovered_.get(), pressed_.get(), showFocus_ ? focus_.get() : nullptr};
}

OverlayLook Input::overlayLook() const {
    return {Inside(kOverlayCloseRect, mouseX_, mouseY_), overlayPressed_, showFocus_};
}

Button* Input::HitTest(const Engine& engine, float x, float y) const {
    return TopButtonAt(ReachableButtons(engine), x, y);
}

void Input::Handle(const SDL_Event& event, Engine& engine, OverlayProvider* overlay) {
    // Kept in a field because buttons() and FastForwarding ask between events. The handlers below
    // get the overlay only while it shows, so for them a null pointer means that the screen takes
    // the input.
    overlayUp_ = overlay != nullptr && overlay->OverlayShowing();
    switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        Pointer(event, engine, overlayUp_ ? overlay : nullptr);
        break;
    case SDL_KEYDOWN:
        Key(event.key, engine, overlayUp_ ? overlay : nullptr);
        break;
    case SDL_KEYUP:
        // Releases reach the gate even under an overlay; otherwise the key would still seem down
        // afterwards, and F would go on fast-forwarding.
        gate_.Up({Control::Kind::Key, event.key.keysym.sym});
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !overlayUp_ &&
            !names_.pauseOnFocusLoss.empty()) {
            PressNamed(names_.pauseOnFocusLoss, engine);
        }
        break;
    case SDL_TEXTINPUT:
        if (TextField* field = overlayUp_ ? nullptr : TypingField(engine)) {
            field->Type(event.text.text);
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // In this event `which` is a device index, but in the removal event it is an instance id,
        // which is why the removal looks up each pad's joystick.
        if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
            pads_.push_back(pad);
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        std::erase_if(pads_, [&](SDL_GameController* pad) {
            // The id has to be read before the pad is closed, as closing frees it.
            const bool gone =
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == event.cdevice.which;
            if (gone) {
                SDL_GameControllerClose(pad);
            }
            return gone;
        });
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        Pad(event.cbutton, engine, overlayUp_ ? overlay : nullptr);
        break;
    case SDL_CONTROLLERBUTTONUP:
        gate_.Up({Control::Kind::Pad, event.cbutton.button});
        break;
    default:
        break;
    }
}

void Input::Pointer(const SDL_Event& event, Engine& engine, OverlayProvider* overlay) {
    if (event.type == SDL_MOUSEMOTION) {
        mouseX_ = static_cast<float>(event.motion.x);
        mouseY_ = static_cast<float>(event.motion.y);
        showFocus_ = false;
        // Motion leaves pressed_ alone, so the pointer may slide off the button and back before
        // the release and still click it.
        hovered_ = HitTest(engine, mouseX_, mouseY_);
        return;
    }
    if (event.button.button != SDL_BUTTON_LEFT) {
        // Any click dismisses the splash, whichever the mouse button.
        if (event.type == SDL_MOUSEBUTTONDOWN && overlay == nullptr) {
            if (Button* only = SoleModalButton(engine)) {
                engine.Click(*only);
            }
        }
        return;
    }
    mouseX_ = static_cast<float>(event.button.x);
    mouseY_ = static_cast<float>(event.button.y);
    showFocus_ = false;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    if (overlay != nullptr) {
        const bool inside = Inside(kOverlayCloseRect, mouseX_, mouseY_);
        if (down) {
            overlayPressed_ = inside;
        } else {
            // Closing takes both a press and a release inside the box, so the release of a press
            // made before the overlay came does not close it.
            if (overlayPressed_ && inside) {
                overlay->CloseOverlay();
            }
            overlayPressed_ = false;
        }
        return;
    }
    Follow(engine);
    Button* hit = HitTest(engine, mouseX_, mouseY_);
    hovered_ = hit;
    if (down) {
        const bool counts = gate_.Down(kPointer, engine, mouseX_, mouseY_);
        // Set even when the gate refuses the press, so that holding a button down is never taken
        // for a fast-forward hold.
        pointerOnButton_ = hit != nullptr;
        // A modal group was there before the screen under it changed: it takes the press.
        pressed_ =
            counts || (hit != nullptr && ShownModalOf(hit->object()) != nullptr) ? hit : nullptr;
        return;
    }
    gate_.Up(kPointer);
    pointerOnButton_ = false;
    // The null test matters: a release on empty space after a press on empty space has nullptr on
    // both sides.
    if (hit != nullptr && pressed_ == hit) {
        engine.Click(*hit);
    }
    pressed_ = nullptr;
}

void Input::Key(const SDL_KeyboardEvent& key, Engine& engine, OverlayProvider* overlay) {
    const SDL_Keycode code = key.keysym.sym;
    if (overlay != nullptr) {
        // Auto-repeat is ignored, so an Enter still held from before the overlay came does not
        // close it at once.
        if (key.repeat == 0 && (IsConfirmKey(code) || code == SDLK_ESCAPE)) {
            overlay->CloseOverlay();
        }
        showFocus_ = true;
        return;
    }
    Follow(engine);
    // Repeats never reach the gate, where they would pass for fresh presses and renew the time of
    // the last one. A first press is recorded here even if a modal group or a text field takes it
    // below.
    const bool counts = key.repeat == 0 && gate_.Down({Control::Kind::Key, code}, engine);
    // The gate's answer is not asked here, so even a quick second press works the button. Repeats
    // are swallowed too, or they would move the focus.
    if (Button* only = SoleModalButton(engine)) {
        if (key.repeat == 0) {
            engine.Click(*only);
        }
        return;
    }
    if (TextField* field = TypingField(engine)) {
        if (code == SDLK_BACKSPACE) {
            field->Erase();
            return;
        }
        // Without onEnter the key goes on to the switch and then presses the focused button, as
        // Enter does elsewhere.
        if ((code == SDLK_RETURN || code == SDLK_KP_ENTER) && field->onEnter) {
            if (key.repeat == 0) {
                field->onEnter();
            }
            return;
        }
        if (code == SDLK_TAB && field->onTab) {
            field->onTab((key.keysym.mod & KMOD_SHIFT) != 0 ? -1 : 1);
            return;
        }
        if (code == SDLK_v && (key.keysym.mod & KMOD_CTRL) != 0) {
            if (char* pasted = SDL_GetClipboardText()) {
                field->Type(pasted);
                // SDL allocates the clipboard text for the caller, who must give it back with
                // SDL_free.
                SDL_free(pasted);
            }
            return;
        }
        // The characters themselves arrive as text input; as keys they press nothing.
        if (code == SDLK_SPACE || (code >= SDLK_EXCLAIM && code <= SDLK_z) ||
            (code >= SDLK_KP_DIVIDE && code <= SDLK_KP_PERIOD && code != SDLK_KP_ENTER)) {
            return;
        }
    }
    // Focus moves come before the test of counts, so a held arrow or Tab keeps moving and works at
    // once on a new screen.
    switch (code) {
    case SDLK_LEFT:
        Move(Direction::Left, engine);
        return;
    case SDLK_RIGHT:
        Move(Direction::Right, engine);
        return;
    case SDLK_UP:
        Move(Direction::Up, engine);
        return;
    case SDLK_DOWN:
        Move(Direction::Down, engine);
        return;
    case SDLK_TAB:
        Step((key.keysym.mod & KMOD_SHIFT) != 0 ? -1 : 1, engine);
        return;
    default:
        break;
    }
    // Holding a key down must not press a button over and over, and a screen that has just come
    // takes no press.
    if (!counts) {
        return;
    }
    if (IsConfirmKey(code)) {
        Activate(engine);
        return;
    }
    showFocus_ = true;
    // A button's own shortcut comes before the fixed keys: if a reachable button has the shortcut
    // 'r', R presses it and not "Rock".
    if (Button* shortcut = ShortcutButton(engine, code)) {
        engine.Click(*shortcut);
    } else if (code == SDLK_ESCAPE) {
        Back(engine);
    } else if (code == SDLK_1 || code == SDLK_KP_1 || code == SDLK_r) {
        PressNamed("Rock", engine);
    } else if (code == SDLK_2 || code == SDLK_KP_2 || code == SDLK_p) {
        PressNamed("Paper", engine);
    } else if (code == SDLK_3 || code == SDLK_KP_3 || code == SDLK_s) {
        PressNamed("Scissors", engine);
    }
}

void Input::Pad(const SDL_ControllerButtonEvent& pad, Engine& engine, OverlayProvider* overlay) {
    if (overlay != nullptr) {
        if (pad.button == SDL_CONTROLLER_BUTTON_A || pad.button == SDL_CONTROLLER_BUTTON_B) {
            overlay->CloseOverlay();
        }
        showFocus_ = true;
        return;
    }
    Follow(engine);
    const bool counts = gate_.Down({Control::Kind::Pad, pad.button}, engine);
    if (Button* only = SoleModalButton(engine)) {
        engine.Click(*only);
        return;
    }
    const bool press = pad.button == SDL_CONTROLLER_BUTTON_A ||
                       pad.button == SDL_CONTROLLER_BUTTON_START ||
                       pad.button == SDL_CONTROLLER_BUTTON_B;
    // Only the buttons that press something wait for the gate; the d-pad moves the focus even when
    // its press is held back.
    if (press && !counts) {
        return;
    }
    switch (pad.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        Move(Direction::Left, engine);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        Move(Direction::Right, engine);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        Move(Direction::Up, engine);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        Move(Direction::Down, engine);
        break;
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START:
        Activate(engine);
        break;
    case SDL_CONTROLLER_BUTTON_B:
        showFocus_ = true;
        Back(engine);
        break;
    default:
        break;
    }
}

void Input::Step(int by, const Engine& engine) {
    showFocus_ = true;
    if (Button* next = StepFocus(ReachableButtons(engine), focus_.get(), by)) {
        focus_ = next;
    }
}

void Input::Move(Direction direction, const Engine& engine) {
    showFocus_ = true;
    const std::vector<Button*> buttons = ReachableButtons(engine);
    // With no focus yet, the first arrow only places it on the first button drawn; the next one
    // moves it.
    if (focus_.get() == nullptr) {
        if (!buttons.empty()) {
            focus_ = buttons.front();
        }
        return;
    }
    if (Button* nearest = NearestToward(buttons, *focus_, direction)) {
        focus_ = nearest;
    }
}

void Input::Activate(Engine& engine) {
    showFocus_ = true;
    // The focus rests on the screen's main button (a question's YES) whether it is shown or not,
    // so Enter presses it at once.
    if (Button* focused = focus_.get()) {
        engine.Click(*focused);
        return;
    }
    // Without a focus this press only shows where it lands, and a second one clicks.
    const std::vector<Button*> buttons = ReachableButtons(engine);
    if (!buttons.empty()) {
        focus_ = buttons.front();
    }
}

void Input::Back(Engine& engine) {
    for (const char* name : kBackNames) {
        // A name whose button lies under a modal group is passed over and the next name is tried,
        // so at most one button is clicked.
        if (Button* button = PressableButton(engine, name);
            button != nullptr && ReachableByName(engine, *button)) {
            engine.Click(*button);
            return;
        }
    }
}

TextField* Input::TypingField(const Engine& engine) {
    // If several fields are typing, the first in the engine's object order gets the text.
    for (Object* o : engine.Objects()) {
        if (auto* field = o->GetComponent<TextField>();
            field != nullptr && field->typing && field->isActiveAndEnabled()) {
            return field;
        }
    }
    return nullptr;
}

void Input::PressNamed(const std::string& name, Engine& engine) {
    if (Button* button = PressableButton(engine, name);
        button != nullptr && ReachableByName(engine, *button)) {
        engine.Click(*button);
    }
}

} // namespace app
