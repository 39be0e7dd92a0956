/*
 * Draws the scene's bodies, the active objects without a rect, between the backdrop and the stage
 * effects. The bodies are gathered and sorted once, then each is taken from its scene position
 * through the effects' shift, the camera's view and its animator's motion to a box on the canvas.
 * The sprite's name decides which painter fills that box, and an animator's pose goes on top.
 */
#include "render/BodyPainter.hpp"

#include "platform/Animator.hpp"
#include "render/CrowdPainter.hpp"
#include "render/Motion.hpp"
#include "render/Projection.hpp"
#include "render/RoofPainter.hpp"
#include "render/StageEffectsPainter.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace app {

using platform::Color;
using platform::Object;

void PaintBodies(FrameTarget& target, const platform::Engine& engine,
                 const StageEffectsOf& effectsOf, OnceLog& warnings) {
    const platform::Node* camera = engine.MainCamera();
    // Without a camera there is no view to project through, so not even the backdrop is drawn.
    if (camera == nullptr) {
        return;
    }
    target.Sprite("backdrop", {0, 0, platform::kCanvasWidth, platform::kCanvasHeight}, Color{});

    struct Body {
        const Object* object;
        const platform::SpriteRenderer* sprite;
        const platform::Animator* animator;
    };
    std::vector<Body> bodies;
    for (const Object* object : engine.Objects()) {
        if (object->rect || !object->activeInHierarchy()) {
            continue;
        }
        const auto* sprite = object->GetComponent<platform::SpriteRenderer>();
        const auto* animator = object->GetComponent<platform::Animator>();
        if ((sprite != nullptr && sprite->isActiveAndEnabled()) ||
            (animator != nullptr && animator->isActiveAndEnabled())) {
            bodies.push_back({object, sprite, animator});
        }
    }
    // Lower orders are painted first and so lie behind. The sort is stable so that bodies of equal
    // order keep the engine's order from frame to frame; a body without a sprite counts as order
    // 0.
    std::stable_sort(bodies.begin(), bodies.end(), [](const Body& a, const Body& b) {
        return (a.sprite ? a.sprite->order : 0) < (b.sprite ? b.sprite->order : 0);
    });

    // Asked for once, so that the view, every body's shift and the effects painted last agree
    // within the frame.
    const StageEffects effects = effectsOf ? effectsOf(engine) : StageEffects{};
    const SceneView view = ViewFrom(*camera, effects);
    for (const Body& body : bodies) {
        const platform::Vec3 at = body.object->node.position + effects.ShiftOf(body.object->node);
        // The canvas size of one scene unit at this body's depth; a depth that has none leaves the
        // body out.
        const std::optional<float> unit = BodyUnit(view, at.z);
        if (!unit) {
            continue;
        }
        const float w = body.sprite ? body.sprite->width : 1;
        const float h = body.sprite ? body.sprite->height : 1;

        MotionPose motion;
        std::string pose;
        if (body.animator != nullptr && body.animator->isActiveAndEnabled()) {
            if (const platform::AnimatorState* state = body.animator->state()) {
                pose = state->pose;
                if (!MotionAt(state->motion, body.animator->timeInState(), motion)) {
                    warnings.Warn("motion:" + state->motion,
                                  "unknown motion \"" + state->motion + "\" in animator state \"" +
                                      state->name + "\"; drawn without motion");
                }
            }
        }
        // Motion offsets are fractions of the body's own size: a dx of 0.5 moves a body 2 units
        // wide by 1 scene unit.
        const CanvasPoint c = OnCanvas(view, at.x + motion.dx * w, at.y + motion.dy * h, *unit);
        // Scene angles turn counter-clockwise with y up; SDL turns clockwise with y down.
        const double degrees = -(body.object->node.EulerAngles().z + motion.degrees);
        // A width of 2 at 50 canvas units per scene unit, with a motion scale of 1.1, gives 110.
        // Half of it is taken off c.x below, so the body grows about its middle.
        const float pw = w * *unit * motion.scale;
        const float ph = h * *unit * motion.scale;
        // The stands and the roof have painters of their own, which take the box and colour but
        // neither the turn nor the flip.
        if (body.sprite != nullptr && body.sprite->sprite == kStandsSprite) {
            PaintCrowd(target, {c.x - pw / 2, c.y - ph / 2, pw, ph}, body.sprite->color, effects);
        } else if (body.sprite != nullptr && body.sprite->sprite == kRoofSprite) {
            PaintRoof(target, {c.x - pw / 2, c.y - ph / 2, pw, ph}, body.sprite->color);
        } else if (body.sprite != nullptr && !body.sprite->sprite.empty()) {
            target.Sprite(body.sprite->sprite, {c.x - pw / 2, c.y - ph / 2, pw, ph},
                          body.sprite->color, degrees, body.sprite->flipX);
        }
        if (!pose.empty()) {
            // The hand sits in the middle of the body, a little smaller than it, and faces the
            // way the body does.
            const float side = std::min(pw, ph) * 0.62f;
            // Sized by the shorter side so that it stays square: a body of 100 x 150 gets a hand
            // of 62.
            target.Sprite(pose, {c.x - side / 2, c.y - side / 2, side, side}, Color{}, degrees,
                          body.sprite != nullptr && body.sprite->flipX);
        }
    }
    // Comes after the loop so that the effects lie over every body.
    PaintStageEffects(target, effects, view);
}

} // namespace app
