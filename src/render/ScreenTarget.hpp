#pragma once

#include "render/LearningTarget.hpp"
#include "render/PictureMaker.hpp"
#include "render/SpriteBatches.hpp"
#include "render/TextMaker.hpp"
#include "render/TextureCache.hpp"

namespace app {

// Frames drawn on the screen: each begins with a clear, pictures and texts come from the texture
// cache, made when missing.
class ScreenTarget final : public LearningTarget {
public:
    ScreenTarget(SDL_Renderer* sdl, FrameRecord& record, ScreenPlan& plan, SpriteSources& sources,
                 TextureCache& textures, PictureMaker& pictures, TextMaker& texts)
        : LearningTarget(sdl, record, plan, sources), textures_(textures), pictures_(pictures),
          texts_(texts) {}

    void BeginFrame(const std::string& scene) override;
    // The draws the last batch of pieces (Sprites) took.
    std::size_t batchDraws() const { return batches_.batches().size(); }

private:
    void OnFill(const SDL_FRect& rect, platform::Color color) override;
    void OnRing(const SDL_FRect& outer, float thick) override;
    bool OnSprite(const std::string& sprite, const SDL_FRect& dst, platform::Color color,
                  double degrees, bool flipX) override;
    void OnSprites(std::span<const std::string> sprites,
                   std::span<const SpritePiece> pieces) override;
    void OnText(const std::string& text, float fontSize, platform::Color color,
                platform::TextAlign align, platform::Rect rect, platform::Color outline) override;

    TextureCache& textures_;
    PictureMaker& pictures_;
    TextMaker& texts_;
    // Kept from one batch of pieces to the next for their memory.
    SpriteBatches batches_;
};

} // namespace app
