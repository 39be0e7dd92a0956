#pragma once

#include <SDL2/SDL.h>

namespace platform {
class Log;
}

namespace app {

// Gives the window the game's icon, rasterised from "icon.svg" among the pictures and kept in the
// disk cache with the other art, so that a later launch does not rasterise it again. A missing or
// damaged picture is one line on the log; the window then has no icon.
void SetIcon(SDL_Window* window, platform::Log& log);

} // namespace app
