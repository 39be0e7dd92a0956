/*
 * Turns scene positions into canvas pixels by dividing one focal length by depth. BodyCanvasRect
 * runs the whole path: ViewFrom gives the camera and focal length, BodyUnit the scale at the
 * body's depth or nothing, and OnCanvas the centre the box is laid around.
 */
#include "render/Projection.hpp"

#include <cmath>
#include <numbers>

namespace app {
namespace {

constexpr float kFovYDegrees = 60;
// Nearer depths, negative ones behind the camera included, get no scale, which keeps BodyUnit's
// division away from zero.
constexpr float kNearestDepth = 0.05f;

} // namespace

SceneView ViewFrom(const platform::Node& camera, const StageEffects& effects) {
    // On a canvas 720 high the focal length is 360 / tan(30 degrees), about 623.5, so a body 10
    // units away gets about 62.35 pixels per unit.
    return {camera.position + effects.cameraShift,
            (platform::kCanvasHeight / 2) /
                std::tan(kFovYDegrees / 2 * std::numbers::pi_v<float> / 180)};
}

std::optional<float> BodyUnit(const SceneView& view, float z) {
    const float depth = z - view.camera.z;
    if (depth < kNearestDepth) {
        return std::nullopt;
    }
    return view.focal / depth;
}

CanvasPoint OnCanvas(const SceneView& view, float x, float y, float unit) {
    return {platform::kCanvasWidth / 2 + (x - view.camera.x) * unit,
            platform::kCanvasHeight / 2 - (y - view.camera.y) * unit};
}

std::optional<platform::Rect> BodyCanvasRect(const platform::Engine& engine,
                                             const platform::Object& body,
                                             const StageEffects& effects) {
    const platform::Node* camera = engine.MainCamera();
    const auto* sprite = body.GetComponent<platform::SpriteRenderer>();
    if (camera == nullptr || sprite == nullptr) {
        return std::nullopt;
    }
    const SceneView view = ViewFrom(*camera, effects);
    // Shifted before the depth is taken, so a shift along z changes the drawn size too.
    const platform::Vec3 at = body.node.position + effects.ShiftOf(body.node);
    const std::optional<float> unit = BodyUnit(view, at.z);
    if (!unit) {
        return std::nullopt;
    }
    const float w = sprite->width * *unit;
    const float h = sprite->height * *unit;
    const CanvasPoint centre = OnCanvas(view, at.x, at.y, *unit);
    return platform::Rect{centre.x - w / 2, centre.y - h / 2, w, h};
}

} // namespace app
