#pragma once

#include "program/CommandLine.hpp"

namespace app {

// Plays the game in a window until the player closes it (or autoplays it with --autoplay);
// returns the exit status.
int PlayWindowed(const CommandLine& options);

} // namespace app
