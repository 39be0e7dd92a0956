/*
 * Works out what a sprite or text draw needs at the renderer's pixel scale and notes it in the
 * plan under the scene being drawn. LearnSprite chains Source, StepOf and LearnArt, while
 * LearnText does the whole job for text. With no scene being drawn the plan stays untouched, yet
 * callers still get their result.
 */
#include "render/LearningTarget.hpp"

#include "render/Color.hpp"
#include "render/StageEffectsPainter.hpp"

#include <algorithm>
#include <cmath>

namespace app {

std::optional<LearningTarget::SpriteAt> LearningTarget::LearnSprite(const std::string& sprite,
                                                                    const SDL_FRect& dst) {
    const SvgSource* source = Source(sprite);
    if (source == nullptr) {
        return std::nullopt;
    }
    const int step = StepOf(sprite, *source, dst);
    LearnArt(sprite, step);
    return SpriteAt{source, step};
}

const SvgSource* LearningTarget::Source(const std::string& sprite) {
    const SvgSource& source = sources_.Get(sprite);
    return source.ok ? &source : nullptr;
}

int LearningTarget::StepOf(const std::string& sprite, const SvgSource& source,
                           const SDL_FRect& dst) const {
    const int fine = StepFor(source, dst.w, dst.h, PixelScale(sdl_));
    return DrawnGrowing(sprite) ? GrowingStep(fine) : fine;
}

void LearningTarget::LearnArt(const std::string& sprite, int step) {
    if (const std::string& scene = record_.drawingScene(); !scene.empty()) {
        plan_.LearnArt(scene, sprite, step);
    }
}

LearningTarget::TextAt LearningTarget::LearnText(const std::string& text, float fontSize,
                                                 platform::Color color, platform::TextAlign align,
                                                 platform::Color outline) {
    const float pixels = PixelScale(sdl_);
    // Rounded first, then held to 4..512: font size 20 at scale 1.5 gives 30, while 400 at scale 2
    // gives 800 and is cut to 512.
    const int size = std::clamp(static_cast<int>(std::lround(fontSize * pixels)), 4, 512);
    TextAt at{{text, size, static_cast<int>(align), Ink(color), 0},
              {text, size, static_cast<int>(align), Ink(outline), OutlinePixels(size)}};
    if (const std::string& scene = record_.drawingScene(); !scene.empty()) {
        plan_.LearnText(scene, at.look);
        // With alpha 0 the outline look is still filled in and returned, just not learnt.
        if (outline.a > 0) {
            plan_.LearnText(scene, at.outline);
        }
    }
    return at;
}

} // namespace app
