#include "input/PressGate.hpp"

#include "platform/FloatClock.hpp"

namespace app {

void PressGate::Follow(const platform::Engine& engine) {
    if (engine.sceneLoads() == loads_) {
        return;
    }
    loads_ = engine.sceneLoads();
    held_.clear();
}

bool PressGate::HoldingBack(const platform::Engine& engine) const {
    if (engine.sceneLoads() <= 1) {
        return false;
    }
    const double epoch = platform::FloatClockEpoch(engine.sceneLoadedAt());
    return platform::FloatClock(engine.time(), epoch) -
               platform::FloatClock(engine.sceneLoadedAt(), epoch) <
           kSettleSeconds;
}

bool PressGate::Down(Control control, const platform::Engine& engine) {
    Follow(engine);
    if (HoldingBack(engine)) {
        held_.erase(control);
        return false;
    }
    held_.insert(control);
    return true;
}

bool PressGate::Up(Control control) {
    return held_.erase(control) > 0;
}

} // namespace app
