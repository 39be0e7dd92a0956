#pragma once

#include "input/Input.hpp"
#include "platform/Engine.hpp"

namespace app {

// Engine frames in one displayed frame while the player holds the result screen's fast-forward.
inline constexpr int kFastForwardFrames = 4;
// Engine frames in one displayed frame of the fast-forward screen under the quick setting, while
// nothing is held.
inline constexpr int kQuickFrames = 2;

// Runs one displayed frame: one engine frame of dt, or kFastForwardFrames engine frames of the
// same dt while the player holds fast-forward (never one longer frame, which would skip the cues
// and thresholds that fall between), or kQuickFrames on that screen under the quick setting. The
// input follows each engine frame. Returns the engine frames run.
int RunDisplayedFrame(platform::Engine& engine, Input& input, float dt);

} // namespace app
