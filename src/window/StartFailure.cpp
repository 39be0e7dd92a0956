/*
 * Lets the screenshot flag, then SDL_VIDEODRIVER, veto the message box.
 */
#include "window/StartFailure.hpp"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <string_view>

namespace app {

bool StartFailuresShowABox(bool screenshot) {
    if (screenshot) {
        return false;
    }
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // getenv returns null for an unset variable, and building a string_view from null is
    // undefined.
    const std::string_view asked = driver != nullptr ? driver : "";
    return asked != "dummy" && asked != "offscreen";
}

void ShowStartFailure(const std::string& line, bool screenshot) {
    if (StartFailuresShowABox(screenshot)) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "RPS Duel", line.c_str(), nullptr);
    }
}

} // namespace app
