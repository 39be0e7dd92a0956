/*
 * Points the user to the headless command and returns status 1.
 */
#include "app/Window.hpp"

#include <iostream>

namespace app {

int RunGame(const Options&) {
    std::cerr << "rps-duel: no window yet; run with --headless --script FILE\n";
    return 1;
}

} // namespace app
