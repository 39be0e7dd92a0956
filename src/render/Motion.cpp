/*
 * Maps a motion name and a time to a pose computed afresh from those two alone, so nothing carries
 * over between calls.
 */
#include "render/Motion.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace app {
namespace {

float Wave(float seconds, float hertz) {
    return std::sin(2 * std::numbers::pi_v<float> * hertz * seconds);
}

} // namespace

bool MotionAt(std::string_view motion, float seconds, MotionPose& pose) {
    const float t = std::max(seconds, 0.0f);
    // Reset before the name is looked at, so an unknown name returns false with the pose at rest.
    pose = {};
    if (motion.empty() || motion == "none") {
        return true;
    }
    if (motion == "bob") {
        pose.dy = 0.04f * Wave(t, 1.2f);
    } else if (motion == "shake") {
        pose.dx = 0.035f * Wave(t, 11.0f);
    } else if (motion == "pulse") {
        pose.scale = 1 + 0.07f * Wave(t, 2.0f);
    } else if (motion == "jump") {
        // The absolute value turns each half wave into a hop of 0.625 s.
        pose.dy = 0.3f * std::abs(std::sin(std::numbers::pi_v<float> * 1.6f * t));
    } else if (motion == "sway") {
        pose.degrees = 9 * Wave(t, 0.8f);
    } else if (motion == "spin") {
        pose.degrees = -540 * t;
    } else if (motion == "slump") {
        // Stops at 1 after 0.6 s; at 0.3 s the lean is -12 degrees.
        const float settled = std::min(t / 0.6f, 1.0f);
        pose.degrees = -24 * settled;
        pose.dy = -0.15f * settled;
    } else {
        return false;
    }
    return true;
}

} // namespace app
