#pragma once

#include <string>

namespace app {

// Whether a failure that ends a windowed start is also shown in a message box: a player who
// started the game from a desktop has no terminal to read the line on. Not for a screenshot, nor
// under a video driver that draws in memory (dummy, offscreen), as scripts and tests use, where
// nobody would see the box and it would wait for ever.
bool StartFailuresShowABox(bool screenshot);

// Shows the line in an error message box titled "RPS Duel" when StartFailuresShowABox, and waits
// until the player closes it; does nothing where no box can be shown.
void ShowStartFailure(const std::string& line, bool screenshot);

} // namespace app
