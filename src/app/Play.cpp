/*
 * Runs the game in a window, with an autoplayer hooked in before the frames if asked.
 */
#include "app/Autoplay.hpp"
#include "app/Game.hpp"
#include "app/Window.hpp"

#include <iostream>
#include <memory>

namespace app {

int RunGame(const Options& options) {
    std::function<void(platform::Engine&)> beforeFrame;
    if (options.autoplay) {
        auto player = std::make_shared<Autoplayer>(options.seed.value_or(1), std::cout);
        // The captured shared_ptr keeps the player alive after this block ends.
        beforeFrame = [player](platform::Engine& engine) { player->BeforeFrame(engine); };
    }
    return RunWindowed(options, GameScenes(), MakeServices(options, nullptr), beforeFrame);
}

} // namespace app
