#include "render/WarmUp.hpp"

#include <array>

namespace app {
namespace {

constexpr int kWaysOfDrawing = 6;

// A clear picture made the way the game's pictures and texts are, so that it shares their
// filtering and their routines; null when the renderer cannot make one.
SDL_Texture* ClearPicture(SDL_Renderer* sdl, int width, int height, SDL_BlendMode blend) {
    SDL_Texture* texture =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) {
        return nullptr;
    }
    const std::array<Uint32, 16> pixels{};
    SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
    SDL_SetTextureBlendMode(texture, blend);
    return texture;
}

} // namespace

bool WarmUp::Going() const {
    return done_ < kWaysOfDrawing && frames_.frame() > 0 && !scene_.empty() &&
           drawingScene_ == scene_;
}

void WarmUp::Step() {
    Draw(sdl_, done_++);
}

void WarmUp::BeforeFirstFrame(SDL_Renderer* sdl) {
    // As a frame begins, then a picture (turned, as sprites are drawn) and a text.
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    SDL_Texture* texture = ClearPicture(sdl, 3, 3, SDL_BLENDMODE_BLEND);
    if (texture == nullptr) {
        return;
    }
    const SDL_FRect corner{0, 0, 1, 1};
    SDL_RenderCopyExF(sdl, texture, nullptr, &corner, 0, nullptr, SDL_FLIP_NONE);
    SDL_RenderCopyF(sdl, texture, nullptr, &corner);
    // Destroying it runs the queued drawing, so the routines are built now.
    SDL_DestroyTexture(texture);
}

void WarmUp::Draw(SDL_Renderer* sdl, int way) {
    const SDL_FRect corner{0, 0, 1, 1};
    if (way == 0) {
        SDL_SetRenderDrawColor(sdl, 255, 255, 255, 128);
        SDL_RenderFillRectF(sdl, &corner);
        SDL_RenderFlush(sdl);
        return;
    }
    if (way == kWaysOfDrawing - 1) {
        DrawUnblended(sdl);
        return;
    }
    // Both sizes, even and odd, as the game's pictures and texts come.
    const int width = way % 2 == 0 ? 4 : 3;
    const int height = way > 2 ? 4 : 3;
    SDL_Texture* texture = ClearPicture(sdl, width, height, SDL_BLENDMODE_BLEND);
    if (texture == nullptr) {
        return;
    }
    SDL_RenderCopyF(sdl, texture, nullptr, &corner);
    SDL_RenderCopyExF(sdl, texture, nullptr, &corner, 1, nullptr, SDL_FLIP_HORIZONTAL);
    // A fill that follows a picture in the same batch, as the result screen's flash follows its
    // sparks, takes a vertex routine of its own.
    SDL_SetRenderDrawColor(sdl, 255, 255, 255, 128);
    SDL_RenderFillRectF(sdl, &corner);
    // Destroying it first runs the queued drawing, so the routines are built in this frame.
    SDL_DestroyTexture(texture);
}

void WarmUp::DrawUnblended(SDL_Renderer* sdl) {
    SDL_Texture* texture = ClearPicture(sdl, 3, 3, SDL_BLENDMODE_NONE);
    if (texture == nullptr) {
        return;
    }
    const SDL_FRect corner{0, 0, 1, 1};
    SDL_RenderCopyF(sdl, texture, nullptr, &corner);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderFillRectF(sdl, &corner);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_DestroyTexture(texture);
}

} // namespace app
