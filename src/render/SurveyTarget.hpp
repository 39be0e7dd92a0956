#pragma once

#include "render/LearningTarget.hpp"

namespace app {

// Frames surveyed: nothing is put on the canvas and no picture or text is made; only what each
// screen draws, at which size, is learnt. Used to write the plan the game ships with.
class SurveyTarget final : public LearningTarget {
public:
    using LearningTarget::LearningTarget;

private:
    void OnFill(const SDL_FRect&, platform::Color) override {}
    void OnRing(const SDL_FRect&, float) override {}
    bool OnSprite(const std::string& sprite, const SDL_FRect& dst, platform::Color, double,
                  bool) override {
        return LearnSprite(sprite, dst).has_value();
    }
    void OnText(const std::string& text, float fontSize, platform::Color color,
                platform::TextAlign align, platform::Rect, platform::Color outline) override {
        LearnText(text, fontSize, color, align, outline);
    }
};

} // namespace app
