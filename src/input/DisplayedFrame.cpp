#include "input/DisplayedFrame.hpp"

namespace app {

namespace {

// The quick setting plays the fast-forward screen through the same path, without a hold.
bool Quick(const platform::Engine& engine, const Input& input) {
    const InputNames& names = input.names();
    return !names.quickSpeedKey.empty() && !names.fastForwardScene.empty() &&
           engine.activeScene() == names.fastForwardScene && !engine.heldByAdvertisement() &&
           engine.preferences().GetFloat(names.quickSpeedKey) != 0;
}

} // namespace

int RunDisplayedFrame(platform::Engine& engine, Input& input, float dt) {
    const bool fast = input.FastForwarding(engine);
    const std::string& used = input.names().speedUpUsedKey;
    if (fast && engine.preferences().GetFloat(used) == 0) {
        engine.preferences().SetFloat(used, 1);
    }
    const bool quick = !fast && Quick(engine, input);
    const int frames = fast ? kFastForwardFrames : quick ? kQuickFrames : 1;
    int ran = 0;
    for (int i = 0; i < frames; ++i) {
        // Leaving the result screen, or an advertisement coming up, ends the speeding up.
        if (i > 0 && !(fast ? input.FastForwarding(engine) : Quick(engine, input))) {
            break;
        }
        engine.Frame(dt);
        input.Update(engine);
        ++ran;
    }
    return ran;
}

} // namespace app
