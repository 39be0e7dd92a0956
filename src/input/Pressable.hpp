#pragma once

#include "platform/Engine.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace app {

// Which buttons a player can press and reach now, and where: the queries the input, the
// runner, autoplay and the tests share.

// Whether a player can press this button now: its object is live and active, the button enabled
// and interactable, and no widget group over it faded out.
bool IsPressable(const platform::Button& button);

// The pressable button on an object of this name, first in creation order (names may repeat
// across kept and loaded scenes); nullptr when there is none. Keys, autoplay, scripts and tests
// all press buttons by name through this.
platform::Button* PressableButton(const platform::Engine& engine, std::string_view name);

// The buttons a player can press now: active, enabled and interactable, in creation order.
std::vector<platform::Button*> PressableButtons(const platform::Engine& engine);

// A pressable button with what PressableButtons orders it by, and the shown modal group it
// lies in (nullptr when none).
struct LayeredButton {
    int layer = 0;
    std::uint64_t created = 0;
    platform::Button* button = nullptr;
    const platform::WidgetGroup* modal = nullptr;
};

// PressableButtons written into BUTTONS, sorting in LAYERED; both are cleared first and keep
// their storage, for a caller that asks every frame. With REACHABLE, only those
// ReachableButtons gives.
void PressableButtonsInto(const platform::Engine& engine, std::vector<LayeredButton>& layered,
                          std::vector<platform::Button*>& buttons, bool reachable = false);

// The buttons a player can reach now: those of the topmost modal group while one is shown,
// otherwise every pressable button; in draw order.
std::vector<platform::Button*> ReachableButtons(const platform::Engine& engine);

// The modal group the object lies in, if it is shown; nullptr otherwise.
const platform::WidgetGroup* ShownModalOf(const platform::Object& object);

// The topmost shown modal group that has a button to press, of the pressable buttons in draw
// order; nullptr when none is shown.
const platform::WidgetGroup* TopModal(const std::vector<platform::Button*>& pressable);

// Whether keys reach this button by its name: not while a modal group it is not in lies over it.
// A button without a box, which nobody can see or point at, is reached this way only.
bool ReachableByName(const platform::Engine& engine, const platform::Button& button);

// The button of a shown modal group that has only one, such as the splash: any input presses
// it. nullptr otherwise.
platform::Button* SoleModalButton(const platform::Engine& engine);

// Whether the canvas point lies in the rect (its right and bottom edges outside).
bool Inside(platform::Rect r, float x, float y);

// The topmost of BUTTONS (in draw order) whose box holds the canvas point, or nullptr.
platform::Button* TopButtonAt(const std::vector<platform::Button*>& buttons, float x, float y);

} // namespace app
