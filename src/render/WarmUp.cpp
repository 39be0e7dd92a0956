#include "render/WarmUp.hpp"

#include <array>

namespace app {
namespace {

constexpr int kWaysOfDrawing = 5;

} // namespace

bool WarmUp::Going() const {
    return done_ < kWaysOfDrawing && frames_.frame() > 0 && !scene_.empty() &&
           drawingScene_ == scene_;
}

void WarmUp::Step() {
    const int way = done_++;
    const SDL_FRect corner{0, 0, 1, 1};
    if (way == 0) {
        SDL_SetRenderDrawColor(sdl_, 255, 255, 255, 128);
        SDL_RenderFillRectF(sdl_, &corner);
        SDL_RenderFlush(sdl_);
        return;
    }
    // Made the way the game's pictures and texts are, so that they share their filtering.
    const int width = way % 2 == 0 ? 4 : 3;
    const int height = way > 2 ? 4 : 3;
    SDL_Texture* texture =
        SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) {
        return;
    }
    const std::array<Uint32, 16> pixels{};
    SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(sdl_, texture, nullptr, &corner);
    SDL_RenderCopyExF(sdl_, texture, nullptr, &corner, 1, nullptr, SDL_FLIP_HORIZONTAL);
    // A fill that follows a picture in the same batch, as the result screen's flash follows its
    // sparks, takes a vertex routine of its own.
    SDL_SetRenderDrawColor(sdl_, 255, 255, 255, 128);
    SDL_RenderFillRectF(sdl_, &corner);
    // Destroying it first runs the queued drawing, so the routines are built in this frame.
    SDL_DestroyTexture(texture);
}

} // namespace app
