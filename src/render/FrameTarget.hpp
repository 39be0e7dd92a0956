#pragma once

#include "platform/Widgets.hpp"

#include <SDL2/SDL.h>
#include <cstdint>
#include <span>
#include <string>

namespace app {

// The window's pixels per canvas unit, as the renderer's scale stands.
float PixelScale(SDL_Renderer* sdl);

// One of many pictures drawn in one go (FrameTarget::Sprites): the picture's index in the
// names handed with it, stretched into dst, tinted, perhaps mirrored, never turned.
struct SpritePiece {
    std::uint8_t sprite = 0;
    SDL_FRect dst{};
    platform::Color color;
    bool flipX = false;
};

// Where a frame goes: the screen, a fingerprint of what would be drawn, or a survey that only
// learns what the screens draw. The painting of a frame is written once, against this; each
// target is one implementation of what becomes of it. Drawing calls that would show nothing (a
// clear colour, a box under half a pixel) reach no target.
class FrameTarget {
public:
    virtual ~FrameTarget() = default;

    // A frame of the scene named begins, and has been painted.
    virtual void BeginFrame(const std::string& scene) = 0;
    virtual void EndFrame(const std::string& scene) = 0;

    // A plain panel of a colour.
    void Fill(const SDL_FRect& rect, platform::Color color) {
        // A clear fill still costs a blend over its whole area; a full-canvas one under the
        // splash cost more than the splash.
        if (color.a > 0) {
            OnFill(rect, color);
        }
    }
    // The keyboard focus's ring round a box.
    void FocusRing(const SDL_FRect& around);
    // The sprite stretched into dst, turned by degrees clockwise; false when it is missing.
    bool Sprite(const std::string& sprite, const SDL_FRect& dst, platform::Color color,
                double degrees = 0, bool flipX = false) {
        if (dst.w <= 0.5f || dst.h <= 0.5f || color.a <= 0) {
            return true;
        }
        return OnSprite(sprite, dst, color, degrees, flipX);
    }
    // The pieces drawn in their order, as many Sprite calls would draw them; the screen sends
    // them in a few draws rather than one each (the stands' crowd is hundreds of pieces).
    void Sprites(std::span<const std::string> sprites, std::span<const SpritePiece> pieces) {
        OnSprites(sprites, pieces);
    }
    // A text in its box; one too wide for its box shrinks to fit rather than spill out of it.
    void Text(const std::string& text, float fontSize, platform::Color color,
              platform::TextAlign align, platform::Rect rect,
              platform::Color outline = {0, 0, 0, 0}) {
        if (color.a > 0) {
            OnText(text, fontSize, color, align, rect, outline);
        }
    }

protected:
    // Whether a piece shows at all: the same test as Sprite's.
    static bool Shows(const SpritePiece& piece) {
        return piece.dst.w > 0.5f && piece.dst.h > 0.5f && piece.color.a > 0;
    }

    // By default each piece that shows as a Sprite call of its own, so a target that only
    // records what is drawn sees a batch as the draws it stands for.
    virtual void OnSprites(std::span<const std::string> sprites,
                           std::span<const SpritePiece> pieces);

private:
    virtual void OnFill(const SDL_FRect& rect, platform::Color color) = 0;
    // The ring's outer box, its bars `thick` wide.
    virtual void OnRing(const SDL_FRect& outer, float thick) = 0;
    virtual bool OnSprite(const std::string& sprite, const SDL_FRect& dst, platform::Color color,
                          double degrees, bool flipX) = 0;
    virtual void OnText(const std::string& text, float fontSize, platform::Color color,
                        platform::TextAlign align, platform::Rect rect,
                        platform::Color outline) = 0;
};

} // namespace app
