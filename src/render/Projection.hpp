#pragma once

#include "look/StageEffects.hpp"
#include "platform/Engine.hpp"

#include <optional>

namespace app {

// The scene is seen through the main camera: a perspective camera looking along +z, 60 degree
// vertical field of view, y up, its x/y at the canvas centre; its rotation is ignored. A point
// at depth d = z - camera.z shows kCanvasHeight / 2 / (tan(30 deg) * d) pixels per scene unit.
struct SceneView {
    // Where the camera is drawn from this frame (its node moved by the effects' shake).
    platform::Vec3 camera;
    // Pixels per scene unit at depth 1.
    float focal = 1;
};

// A point on the 1280 x 720 canvas, y down.
struct CanvasPoint {
    float x = 0;
    float y = 0;
};

// The view from the camera's node this frame.
SceneView ViewFrom(const platform::Node& camera, const StageEffects& effects);
// Pixels per scene unit for a body at z; nothing when it is not far enough in front of the camera
// to be drawn.
std::optional<float> BodyUnit(const SceneView& view, float z);
// Where the scene point (x, y) lands at `unit` pixels per scene unit.
CanvasPoint OnCanvas(const SceneView& view, float x, float y, float unit);

// The box a scene body's sprite is drawn in this frame, before its animator's motion; nothing
// when the scene has no camera or the body is not in front of it.
std::optional<platform::Rect> BodyCanvasRect(const platform::Engine& engine,
                                             const platform::Object& body,
                                             const StageEffects& effects);

} // namespace app
