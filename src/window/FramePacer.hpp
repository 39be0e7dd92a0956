#pragma once

#include <optional>

namespace app {

// When a displayed frame is due, for a window whose presents do not wait for the display. SDL
// stands in for the wait there with a sleep of whole milliseconds after each present, 16 of them
// at 60 Hz, so its frames came every 15 to 17 ms and the game's drawing, done inside the
// present, pushed a frame it finished in 16.5 ms out to 17. The pacer keeps an even timeline
// instead: each frame is shown one period after the one before, or at once when it is late,
// and the timeline then starts again from it.
class FramePacer {
public:
    // period: seconds between frames.
    explicit FramePacer(double period) : period_(period) {}

    // The instant a frame ready at `now` is to be shown at (seconds, on the caller's clock),
    // taken as shown then by the next frame's. After a still screen it is `now`.
    double Due(double now);
    double period() const { return period_; }

private:
    double period_;
    std::optional<double> last_;
};

} // namespace app
