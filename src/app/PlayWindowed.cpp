/*
 * Runs the windowed game with saves going through the background file store, and hooks an
 * autoplayer in before each frame if asked.
 */
#include "app/Autoplay.hpp"
#include "app/Game.hpp"
#include "app/Play.hpp"
#include "app/Window.hpp"
#include "content/Scenes.hpp"

#include <iostream>
#include <memory>

namespace app {

int PlayWindowed(const CommandLine& options) {
    std::function<void(platform::Engine&)> beforeFrame;
    if (options.autoplay) {
        // Shared, because std::function copies its callable and the copies must drive one player.
        auto player = std::make_shared<Autoplayer>(options.seed.value_or(1), std::cout);
        beforeFrame = [player](platform::Engine& engine) { player->BeforeFrame(engine); };
    }
    return RunWindowed(options, content::Scenes(),
                       MakeServices(options, nullptr, {}, Saves::Background), beforeFrame);
}

} // namespace app
