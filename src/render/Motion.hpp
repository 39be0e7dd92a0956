#pragma once

#include <string_view>

namespace app {

// A body's displacement for a motion at a time in its state: offsets in body sizes, degrees, scale.
struct MotionPose {
    float dx = 0;
    float dy = 0;
    float degrees = 0;
    float scale = 1;
};
// The displacement for a motion name; false for a name this renderer does not know.
bool MotionAt(std::string_view motion, float seconds, MotionPose& pose);

} // namespace app
