/*
 * Decides whether a press counts on the active screen. Follow compares load counts and, on a
 * change, keeps the last counted press as the one that left. Down then refuses a quick repeat of
 * it, and Up reports whether the released control had counted on this screen.
 */
#include "input/PressGate.hpp"

#include "platform/FloatClock.hpp"

#include <cmath>

namespace app {

void PressGate::Follow(const platform::Engine& engine) {
    if (engine.sceneLoads() == loads_) {
        return;
    }
    loads_ = engine.sceneLoads();
    // down_ is kept, so a hold across the change still shows in IsDown while its release makes Up
    // return false.
    held_.clear();
    // Only a press made on an earlier screen can have left it.
    leaving_ = last_ && last_->onLoad < loads_ ? last_ : std::nullopt;
}

const PressGate::Press* PressGate::Leaving(const platform::Engine& engine) const {
    // A load not followed yet counts as followed: the dump asks between frames.
    const std::optional<Press>& leaving =
        engine.sceneLoads() == loads_ || !(last_ && last_->onLoad < engine.sceneLoads()) ? leaving_
                                                                                         : last_;
    if (engine.sceneLoads() <= 1 || !leaving) {
        return nullptr;
    }
    const double epoch = platform::FloatClockEpoch(leaving->at);
    // Both times are measured from the same epoch, so their difference is comparable. A gap of
    // exactly kDoublePressSeconds is no longer held back.
    if (!(platform::FloatClock(engine.time(), epoch) - platform::FloatClock(leaving->at, epoch) <
          kDoublePressSeconds)) {
        return nullptr;
    }
    return &*leaving;
}

bool PressGate::HoldingBack(const platform::Engine& engine) const {
    return Leaving(engine) != nullptr;
}

bool PressGate::Repeats(const Press& press, const platform::Engine& engine) const {
    const Press* leaving = Leaving(engine);
    if (leaving == nullptr || press.control != leaving->control) {
        return false;
    }
    // A click 5 right and 6 down of the first is about 7.8 pixels away and repeats it; 6 and 6 is
    // about 8.5 and does not.
    return press.control.kind != Control::Kind::Pointer ||
           std::hypot(press.x - leaving->x, press.y - leaving->y) <= kNearPixels;
}

bool PressGate::Down(Control control, const platform::Engine& engine, float x, float y) {
    Follow(engine);
    down_.insert(control);
    const Press press{control, x, y, engine.time(), loads_};
    // A refused press is not stored in last_, so fast tapping cannot stretch the wait: after
    // leaving at 10.0, a press at 10.2 is refused and one at 10.4 acts.
    if (Repeats(press, engine)) {
        held_.erase(control);
        return false;
    }
    held_.insert(control);
    last_ = press;
    return true;
}

bool PressGate::Up(Control control) {
    down_.erase(control);
    return held_.erase(control) > 0;
}

} // namespace app
