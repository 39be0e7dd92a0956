#include "program/GameHooks.hpp"

#include "audio/Sound.hpp"
#include "content/Scenes.hpp"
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
