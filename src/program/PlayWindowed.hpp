#pragma once

#include "program/CommandLine.hpp"

#include <string>

namespace app {

// Plays the game in a window until the player closes it (or autoplays it with --autoplay);
// returns the exit status. unsaved: why the data folder cannot be used, when it cannot; the game
// then keeps everything in memory and says so on the screen.
int PlayWindowed(const CommandLine& options, const std::string& unsaved = {});

} // namespace app
