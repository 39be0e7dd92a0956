#include "program/PlayWindowed.hpp"

#include "content/Scenes.hpp"
#include "platform/StartupTimes.hpp"
#include "program/GameHooks.hpp"
#include "program/OnlineStart.hpp"
#include "program/Wiring.hpp"
#include "runner/Autoplay.hpp"
#include "window/Window.hpp"

#include <iostream>
#include <memory>

namespace app {

int PlayWindowed(const CommandLine& options, const std::string& unsaved) {
    std::shared_ptr<Autoplayer> player;
    if (options.autoplay) {
        player = std::make_shared<Autoplayer>(options.seed.value_or(1), std::cout);
    }
    // --host or --join starts on the first frame, the engine being up by then. One that cannot
    // start is told on stderr and on the menu, and the game goes on without it.
    auto online = std::make_shared<bool>(options.host || !options.join.empty());
    std::function<void(platform::Engine&)> beforeFrame = [player, online,
                                                          &options](platform::Engine& engine) {
        if (*online) {
            *online = false;
            StartOnline(engine, options, 0, std::cout, std::cerr);
        }
        if (player) {
            player->BeforeFrame(engine);
        }
    };
    WindowOptions window = WindowOptionsFor(options);
    if (!unsaved.empty()) {
        window.notice = "NOTHING CAN BE SAVED THIS TIME\n" + unsaved;
    }
    platform::EngineServices services =
        MakeServices(options, nullptr, {}, unsaved.empty() ? Saves::Background : Saves::InMemory);
    platform::startup::Step("services (preferences, files)");
    return RunWindowed(window, content::Scenes(), std::move(services), beforeFrame);
}

} // namespace app
