#include "render/Renderer.hpp"

// The result screen's effects, drawn through the same camera as the bodies so that they shake
// and move with them.

namespace app {

void Renderer::DrawStageEffects(const StageEffects& effects, const SceneView& view) {
    // The effects happen where the fighters stand.
    constexpr float kFighterDepth = 0;
    const float depth = kFighterDepth - view.camera.z;
    if (depth <= 0) {
        return;
    }
    const float unit = view.focal / depth;
    const auto onCanvas = [&](platform::Vec3 at) {
        return SDL_FPoint{platform::kCanvasWidth / 2 + (at.x - view.camera.x) * unit,
                          platform::kCanvasHeight / 2 - (at.y - view.camera.y) * unit};
    };
    for (const StageEffects::Ring& ring : effects.rings) {
        const SDL_FPoint c = onCanvas(ring.at);
        const float r = ring.radius * unit;
        platform::Color color = ring.color;
        color.a *= ring.alpha;
        DrawSprite("fx_ring", {c.x - r, c.y - r, 2 * r, 2 * r}, color);
    }
    for (const Spark& spark : effects.sparks) {
        const SDL_FPoint c = onCanvas(spark.at);
        const float s = spark.size * unit;
        DrawSprite("fx_spark", {c.x - s / 2, c.y - s / 2, s, s}, spark.color, spark.degrees);
    }
    if (effects.flash > 0) {
        FillRect({0, 0, platform::kCanvasWidth, platform::kCanvasHeight},
                 {1, 0.97f, 0.88f, effects.flash});
    }
}

} // namespace app
