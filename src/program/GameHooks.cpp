#include "program/GameHooks.hpp"

#include "audio/Sound.hpp"
#include "content/Scenes.hpp"
#include "online/OnlineService.hpp"
#include "online/TurnCall.hpp"
#include "program/Wiring.hpp"
#include "screens/ResultEffects.hpp"

#include <memory>

namespace app {

RendererHooks GameRendererHooks() {
    return {content::kFirstScene, ComputeStageEffects};
}

WindowHooks GameWindowHooks() {
    WindowHooks hooks;
    hooks.input = GameInputNames();
    hooks.renderer = GameRendererHooks();
    hooks.mixer = {rps::kMasterMixer, rps::kMasterVolume, rps::kEffectsVolume, rps::kMusicVolume};
    // One watch per window: it remembers which result screen has sounded already.
    hooks.matchSting = [watch = std::make_shared<MatchStingWatch>()](
                           const platform::Engine& engine) { return watch->Update(engine); };
    // Online the match goes on while the player is away, the other player waiting: the sound
    // stays on, and the player's turn calls them back.
    hooks.goesOnWhileAway = [](const platform::Engine& engine) {
        return engine.Service<online::OnlineService>().get() != nullptr;
    };
    hooks.whileAway = [call = std::make_shared<online::TurnCall>()](platform::Engine& engine) {
        if (call->Update(engine)) {
            if (auto* sound = engine.Service<rps::Sound>().get()) {
                sound->UI2->Play();
            }
        }
    };
    hooks.pointerSetting = content::kPointerSetting;
    hooks.touchDevice = content::kTouchDevice;
    hooks.mouseDevice = content::kMouseDevice;
    return hooks;
}

WindowOptions WindowOptionsFor(const CommandLine& options) {
    WindowOptions window;
    window.fullscreen = options.fullscreen;
    window.font = options.font;
    window.screenshot = options.screenshot;
    window.frames = options.frames;
    window.hooks = GameWindowHooks();
    return window;
}

} // namespace app
