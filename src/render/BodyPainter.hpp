#pragma once

#include "look/StageEffects.hpp"
#include "platform/Engine.hpp"
#include "render/FrameTarget.hpp"
#include "render/OnceLog.hpp"

#include <functional>

namespace app {

// The result screen's effects for a frame, as the game works them out.
using StageEffectsOf = std::function<StageEffects(const platform::Engine&)>;

// Scene bodies (no rect; a SpriteRenderer and/or an Animator) are drawn under the widgets,
// through the main camera (Projection.hpp); a body turns by its node's EulerAngles().z
// (counter-clockwise). Higher SpriteRenderer.order draws over lower; the sprite "backdrop" fills
// the canvas under them when a main camera exists. A body whose Animator state has a pose also
// shows that sprite over its body, and both move by the state's motion (Motion.hpp). The stands'
// sprite is painted as its crowd of small pieces (CrowdPainter.hpp), cheering with the effects.

// Paints the scene's bodies and then the result screen's effects (none when effectsOf is empty);
// nothing without a main camera. An unknown motion is reported once.
void PaintBodies(FrameTarget& target, const platform::Engine& engine,
                 const StageEffectsOf& effectsOf, OnceLog& warnings);

} // namespace app
