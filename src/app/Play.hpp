#pragma once

#include "app/CommandLine.hpp"

#include <iosfwd>

namespace app {

// The two ways to run the game, each in the file of its name.

// Plays the game in a window until the player closes it (or autoplays it with --autoplay);
// returns the exit status.
int PlayWindowed(const CommandLine& options);

// Plays the game without window or sound: the script the command line names, or autoplay for
// --frames frames. Returns the exit status; script errors go to err in one line.
int PlayHeadless(const CommandLine& options, std::ostream& out, std::ostream& err);

} // namespace app
