#pragma once

#include "render/ScreenPlan.hpp"

#include <SDL2/SDL.h>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace app {

// A sprite's texture at one size step, the same name wherever it is made, held or looked up.
std::string SpriteKey(const std::string& sprite, int step);
// A text's texture, likewise.
std::string TextKey(const TextLook& look);

struct CachedTexture {
    SDL_Texture* texture = nullptr;
    float width = 0; // in output pixels
    float height = 0;
    // The texels of the width x height raster the texture holds (a picture's are trimmed to its
    // ink).
    SDL_Rect ink{};
    std::uint64_t lastUsed = 0;
    std::size_t bytes = 0;
    // Made ready for a screen that may come next: kept over the byte budget until then.
    bool forNext = false;
    // A box of the texture's texels (counted as ink is) all at full alpha: copied unturned at
    // full alpha, they hide what is under them. Empty when there is none.
    SDL_Rect opaque{};
};

// The textures of pictures and texts, by key, in memory up to a byte budget (least recently drawn
// out first); counts the frames drawn, by which it tells what was drawn lately.
class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The frame being drawn, counted from 1; 0 before the first.
    std::uint64_t frame() const { return frame_; }
    void NextFrame() { ++frame_; }

    // The texture kept under key, or nullptr.
    CachedTexture* Find(const std::string& key);
    bool Contains(const std::string& key) const { return textures_.contains(key); }
    // Keeps texture under key as drawn in this frame, in place of any kept there. ink: the part
    // of the width x height raster the texture holds; all of it when empty.
    CachedTexture* Keep(std::string key, SDL_Texture* texture, int width, int height,
                        SDL_Rect ink = {});
    // The texture under key, if kept, stays over the budget until ReleaseHolds.
    void Hold(const std::string& key);
    void ReleaseHolds();
    // Lets the least recently drawn go (never those drawn in this frame, nor held) until the
    // textures are within the budget.
    void Evict();
    // Forgets the textures last drawn before that frame.
    void ReleaseDrawnBefore(std::uint64_t frame);

    // Bytes held by the textures.
    std::size_t bytes() const { return bytes_; }
    // Textures (pictures, texts) made while drawing, as a screen not made ready ahead needs.
    int madeWhileDrawing() const { return madeWhileDrawing_; }
    void CountMadeWhileDrawing() { ++madeWhileDrawing_; }

private:
    std::unordered_map<std::string, CachedTexture> textures_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
    int madeWhileDrawing_ = 0;
};

} // namespace app
