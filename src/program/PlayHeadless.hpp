#pragma once

#include "program/CommandLine.hpp"

#include <iosfwd>

namespace app {

// Plays the game without window or sound: the script the command line names, or autoplay for
// --frames frames. Returns the exit status; script errors go to err in one line.
int PlayHeadless(const CommandLine& options, std::ostream& out, std::ostream& err);

} // namespace app
