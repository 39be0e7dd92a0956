#pragma once

#include "platform/Engine.hpp"

#include <string_view>

namespace app {

// Whether a player can press this button now: its object is live and active, the button enabled
// and interactable, and no widget group over it faded out.
bool IsPressable(const platform::Button& button);

// The pressable button on an object of this name, first in creation order (names may repeat
// across kept and loaded scenes); nullptr when there is none. Keys, autoplay, scripts and tests
// all press buttons by name through this.
platform::Button* PressableButton(const platform::Engine& engine, std::string_view name);

} // namespace app
