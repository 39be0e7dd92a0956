#include "window/FramePacer.hpp"

#include <algorithm>

namespace app {

double FramePacer::Due(double now) {
    // A frame later than its slot is shown at once rather than held for the next one, and the
    // frames after it keep the period from it: never two frames close together to catch up.
    const double due = last_ ? std::max(now, *last_ + period_) : now;
    last_ = due;
    return due;
}

} // namespace app
