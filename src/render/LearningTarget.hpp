#pragma once

#include "render/FrameTarget.hpp"
#include "render/ScreenPlan.hpp"
#include "render/SpriteSources.hpp"

#include <optional>
#include <string>

namespace app {

// What the renderer keeps of the frames that are drawn or surveyed (not of fingerprints): which
// screen is drawn, which followed which, what goes when a screen is left.
class FrameRecord {
public:
    virtual void FrameBegins(const std::string& scene) = 0;
    virtual void FrameEnds(const std::string& scene) = 0;
    // The screen being drawn, empty before the first frame.
    virtual const std::string& drawingScene() const = 0;

protected:
    ~FrameRecord() = default;
};

// A target that learns, as the screens are drawn, what art each draws at which size and what
// texts it shows (the screen plan); the screen and the survey both are.
class LearningTarget : public FrameTarget {
public:
    LearningTarget(SDL_Renderer* sdl, FrameRecord& record, ScreenPlan& plan, SpriteSources& sources)
        : sdl_(sdl), record_(record), plan_(plan), sources_(sources) {}

    void BeginFrame(const std::string& scene) override { record_.FrameBegins(scene); }
    void EndFrame(const std::string& scene) override { record_.FrameEnds(scene); }

protected:
    // A sprite drawn into dst, at its size step.
    struct SpriteAt {
        const SvgSource* source = nullptr;
        int step = 0;
    };
    // Learns the sprite drawn into dst; nothing when its picture cannot be drawn.
    std::optional<SpriteAt> LearnSprite(const std::string& sprite, const SDL_FRect& dst);
    // LearnSprite in its parts, for many pieces of a few pictures: the picture (nullptr when it
    // cannot be drawn), its size step for dst, and learning that it was drawn at that step.
    const SvgSource* Source(const std::string& sprite);
    int StepOf(const std::string& sprite, const SvgSource& source, const SDL_FRect& dst) const;
    void LearnArt(const std::string& sprite, int step);
    // A text as drawn: at its pixel size in its ink, and its outline (when there is one).
    struct TextAt {
        TextLook look;
        TextLook outline;
    };
    // Learns the text (and its outline, when outline is not clear) drawn at fontSize.
    TextAt LearnText(const std::string& text, float fontSize, platform::Color color,
                     platform::TextAlign align, platform::Color outline);

    SDL_Renderer* sdl_;
    FrameRecord& record_;

private:
    ScreenPlan& plan_;
    SpriteSources& sources_;
};

} // namespace app
