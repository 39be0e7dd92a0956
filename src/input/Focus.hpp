#pragma once

#include "platform/Widgets.hpp"

#include <functional>
#include <vector>

namespace app {

// Where the keyboard's and the gamepad's focus goes among the buttons a player can reach, given
// in draw order. Plain choices: the input keeps the focus and says when it shows.

enum class Direction { Left, Right, Up, Down };

// Tab and Shift+Tab: the button `by` places on from `from`, wrapping round; without `from` among
// them, the first going on or the last going back. nullptr when there are no buttons.
platform::Button* StepFocus(const std::vector<platform::Button*>& buttons,
                            const platform::Button* from, int by);

// An arrow key or the d-pad: the nearest button that way from `from`, by the centres of their
// boxes, a button in line before a nearer one off to the side; nullptr when none lies that way.
platform::Button* NearestToward(const std::vector<platform::Button*>& buttons,
                                const platform::Button& from, Direction direction);

// Where the focus goes once buttons appeared or the focused one went: a primary button that has
// just appeared (RESUME once paused), else the screen's standing primary one; nullptr when there
// is no primary button.
platform::Button* PrimaryFocus(const std::vector<platform::Button*>& buttons,
                               const std::function<bool(const platform::Button*)>& isNew);

} // namespace app
