#include "render/ScreenTarget.hpp"

#include "render/Color.hpp"

#include <algorithm>
#include <vector>

namespace app {
namespace {

constexpr platform::Color kClearColor{0.07f, 0.08f, 0.11f, 1};
constexpr platform::Color kFocusColor{1.0f, 0.84f, 0.2f, 1};

} // namespace

void ScreenTarget::BeginFrame(const std::string& scene) {
    LearningTarget::BeginFrame(scene);
    SDL_SetRenderDrawColor(sdl_, Byte(kClearColor.r), Byte(kClearColor.g), Byte(kClearColor.b),
                           255);
    SDL_RenderClear(sdl_);
}

void ScreenTarget::OnFill(const SDL_FRect& rect, platform::Color color) {
    SDL_SetRenderDrawColor(sdl_, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    SDL_RenderFillRectF(sdl_, &rect);
}

void ScreenTarget::OnRing(const SDL_FRect& outer, float thick) {
    const float x0 = outer.x;
    const float y0 = outer.y;
    const float w = outer.w;
    const float h = outer.h;
    const SDL_FRect bars[4] = {{x0, y0, w, thick},
                               {x0, y0 + h - thick, w, thick},
                               {x0, y0 + thick, thick, h - 2 * thick},
                               {x0 + w - thick, y0 + thick, thick, h - 2 * thick}};
    SDL_SetRenderDrawColor(sdl_, Byte(kFocusColor.r), Byte(kFocusColor.g), Byte(kFocusColor.b),
                           255);
    SDL_RenderFillRectsF(sdl_, bars, 4);
}

bool ScreenTarget::OnSprite(const std::string& sprite, const SDL_FRect& dst, platform::Color color,
                            double degrees, bool flipX) {
    const std::optional<SpriteAt> at = LearnSprite(sprite, dst);
    if (!at) {
        return false;
    }
    bool tooLarge = false;
    CachedTexture* cached = pictures_.Now(sprite, *at->source, at->step, tooLarge);
    if (cached == nullptr) {
        return tooLarge;
    }
    cached->lastUsed = textures_.frame();
    SDL_Texture* texture = cached->texture;
    SDL_SetTextureColorMod(texture, Byte(color.r), Byte(color.g), Byte(color.b));
    SDL_SetTextureAlphaMod(texture, Byte(color.a));
    const SDL_RendererFlip flip = flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    const SDL_Rect& ink = cached->ink;
    if (ink.w == static_cast<int>(cached->width) && ink.h == static_cast<int>(cached->height)) {
        SDL_RenderCopyExF(sdl_, texture, nullptr, &dst, degrees, nullptr, flip);
        return true;
    }
    // A trimmed raster covers the part of dst where its ink lies (mirrored with the picture),
    // and turns about dst's centre as the whole one would.
    const float sx = dst.w / cached->width;
    const float sy = dst.h / cached->height;
    const auto left =
        static_cast<float>(flipX ? static_cast<int>(cached->width) - ink.x - ink.w : ink.x);
    const auto top = static_cast<float>(ink.y);
    const SDL_FRect part{dst.x + left * sx, dst.y + top * sy, static_cast<float>(ink.w) * sx,
                         static_cast<float>(ink.h) * sy};
    const SDL_FPoint centre{dst.w / 2 - left * sx, dst.h / 2 - top * sy};
    SDL_RenderCopyExF(sdl_, texture, nullptr, &part, degrees, &centre, flip);
    return true;
}

void ScreenTarget::OnSprites(std::span<const std::string> sprites,
                             std::span<const SpritePiece> pieces) {
    // SDL's software renderer draws triangles unfiltered, edges stepped, and gains nothing from
    // fewer calls: there each piece is copied on its own.
    if (SDL_RendererInfo info{};
        SDL_GetRendererInfo(sdl_, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        FrameTarget::OnSprites(sprites, pieces);
        return;
    }
    // Each picture's texture at each size step it takes, looked up (and learnt) once a batch.
    struct Made {
        std::uint8_t sprite = 0;
        int step = 0;
        CachedTexture* cached = nullptr;
    };
    std::vector<Made> made;
    std::vector<const SvgSource*> sources(sprites.size(), nullptr);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        sources[i] = Source(sprites[i]);
    }
    batches_.Clear();
    for (const SpritePiece& piece : pieces) {
        const SvgSource* source = sources[piece.sprite];
        if (!Shows(piece) || source == nullptr) {
            continue;
        }
        const std::string& sprite = sprites[piece.sprite];
        const int step = StepOf(sprite, *source, piece.dst);
        auto it = std::find_if(made.begin(), made.end(), [&](const Made& m) {
            return m.sprite == piece.sprite && m.step == step;
        });
        if (it == made.end()) {
            LearnArt(sprite, step);
            bool tooLarge = false;
            CachedTexture* cached = pictures_.Now(sprite, *source, step, tooLarge);
            if (cached != nullptr) {
                cached->lastUsed = textures_.frame();
            }
            it = made.insert(made.end(), {piece.sprite, step, cached});
        }
        const CachedTexture* cached = it->cached;
        if (cached == nullptr) {
            continue;
        }
        // Where the texture goes and the point it would turn about, as OnSprite copies it.
        SDL_FRect box = piece.dst;
        SDL_FPoint centre{box.w / 2, box.h / 2};
        const SDL_Rect& ink = cached->ink;
        if (ink.w != static_cast<int>(cached->width) || ink.h != static_cast<int>(cached->height)) {
            const float sx = piece.dst.w / cached->width;
            const float sy = piece.dst.h / cached->height;
            const auto left = static_cast<float>(
                piece.flipX ? static_cast<int>(cached->width) - ink.x - ink.w : ink.x);
            const auto top = static_cast<float>(ink.y);
            box = {piece.dst.x + left * sx, piece.dst.y + top * sy, static_cast<float>(ink.w) * sx,
                   static_cast<float>(ink.h) * sy};
            centre = {piece.dst.w / 2 - left * sx, piece.dst.h / 2 - top * sy};
        }
        // The corners worked out as SDL's own copy with a turn (of none) works them out, about
        // the centre, so that each lands on the same fraction of a pixel as it did.
        const float x0 = piece.flipX ? box.w - centre.x : -centre.x;
        const float x1 = piece.flipX ? -centre.x : box.w - centre.x;
        const float y0 = -centre.y;
        const float y1 = box.h - centre.y;
        const float cx = centre.x + box.x;
        const float cy = centre.y + box.y;
        const SDL_FPoint corners[4] = {
            {x0 + cx, y0 + cy}, {x1 + cx, y0 + cy}, {x0 + cx, y1 + cy}, {x1 + cx, y1 + cy}};
        constexpr SDL_FPoint kUv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        const SDL_Color colour{Byte(piece.color.r), Byte(piece.color.g), Byte(piece.color.b),
                               Byte(piece.color.a)};
        batches_.Add(cached->texture, box, corners, kUv, colour);
    }
    for (const SpriteBatches::Batch& batch : batches_.batches()) {
        // The pieces' own colours tint it; the texture's, left from a single copy, would too.
        SDL_SetTextureColorMod(batch.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(batch.texture, 255);
        SDL_RenderGeometry(sdl_, batch.texture, batch.vertices.data(),
                           static_cast<int>(batch.vertices.size()), batch.indices.data(),
                           static_cast<int>(batch.indices.size()));
    }
}

void ScreenTarget::OnText(const std::string& text, float fontSize, platform::Color color,
                          platform::TextAlign align, platform::Rect rect, platform::Color outline) {
    const TextAt at = LearnText(text, fontSize, color, align, outline);
    CachedTexture* cached = texts_.Texture(at.look, false);
    if (cached == nullptr) {
        return;
    }
    const float pixels = PixelScale(sdl_);
    // Too wide for its box: drawn smaller, keeping its proportions.
    const float fit =
        rect.w > 0 && cached->width / pixels > rect.w ? rect.w / (cached->width / pixels) : 1.0f;
    const auto place = [&](const CachedTexture& t, float grow) {
        const float w = t.width / pixels * fit;
        const float h = t.height / pixels * fit;
        float x = rect.x + (rect.w - w) / 2;
        if (align == platform::TextAlign::Left) {
            x = rect.x - grow * fit;
        } else if (align == platform::TextAlign::Right) {
            x = rect.x + rect.w - w + grow * fit;
        }
        return SDL_FRect{x, rect.y + (rect.h - h) / 2, w, h};
    };
    if (outline.a > 0) {
        if (CachedTexture* around = texts_.Texture(at.outline, false)) {
            const SDL_FRect dst = place(*around, static_cast<float>(at.outline.outline) / pixels);
            SDL_SetTextureAlphaMod(around->texture, Byte(outline.a * color.a));
            SDL_RenderCopyF(sdl_, around->texture, nullptr, &dst);
        }
    }
    const SDL_FRect dst = place(*cached, 0);
    SDL_SetTextureAlphaMod(cached->texture, Byte(color.a));
    SDL_RenderCopyF(sdl_, cached->texture, nullptr, &dst);
}

} // namespace app
