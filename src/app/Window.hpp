#pragma once

#include "app/Options.hpp"

namespace app {

// Runs the game in a window until the player closes it; returns the exit status.
int RunGame(const Options& options);

} // namespace app
