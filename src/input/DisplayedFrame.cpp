#include "input/DisplayedFrame.hpp"

namespace app {

int RunDisplayedFrame(platform::Engine& engine, Input& input, float dt) {
    const bool fast = input.FastForwarding(engine);
    const std::string& used = input.names().speedUpUsedKey;
    if (fast && engine.preferences().GetFloat(used) == 0) {
        engine.preferences().SetFloat(used, 1);
    }
    int ran = 0;
    for (int i = 0; i < (fast ? kFastForwardFrames : 1); ++i) {
        // Leaving the result screen, or an advertisement coming up, ends the speeding up.
        if (i > 0 && !input.FastForwarding(engine)) {
            break;
        }
        engine.Frame(dt);
        input.Update(engine);
        ++ran;
    }
    return ran;
}

} // namespace app
