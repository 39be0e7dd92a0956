/*
 * Projects rings and sparks from the scene onto the canvas and hands them to the target, rings
 * first, then sparks, with the flash over both.
 */
#include "render/StageEffectsPainter.hpp"

namespace app {

void PaintStageEffects(FrameTarget& target, const StageEffects& effects, const SceneView& view) {
    // The effects happen where the fighters stand.
    constexpr float kFighterDepth = 0;
    const float depth = kFighterDepth - view.camera.z;
    // A camera level with the plane would divide by zero, and one past it would mirror the
    // effects.
    if (depth <= 0) {
        return;
    }
    const float unit = view.focal / depth;
    for (const StageEffects::Ring& ring : effects.rings) {
        const CanvasPoint c = OnCanvas(view, ring.at.x, ring.at.y, unit);
        const float r = ring.radius * unit;
        platform::Color color = ring.color;
        color.a *= ring.alpha;
        target.Sprite("fx_ring", {c.x - r, c.y - r, 2 * r, 2 * r}, color);
    }
    for (const Spark& spark : effects.sparks) {
        const CanvasPoint c = OnCanvas(view, spark.at.x, spark.at.y, unit);
        // Size is the full width, unlike a ring's radius: at 200 canvas units per scene unit, 0.5
        // gives a spark 100 wide but a ring 200 wide.
        const float s = spark.size * unit;
        target.Sprite("fx_spark", {c.x - s / 2, c.y - s / 2, s, s}, spark.color, spark.degrees);
    }
    if (effects.flash > 0) {
        target.Fill({0, 0, platform::kCanvasWidth, platform::kCanvasHeight},
                    {1, 0.97f, 0.88f, effects.flash});
    }
}

} // namespace app
