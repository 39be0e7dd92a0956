#include "render/ScreenTarget.hpp"

#include "render/Color.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

namespace app {
namespace {

constexpr platform::Color kClearColor{0.07f, 0.08f, 0.11f, 1};
constexpr platform::Color kFocusColor{1.0f, 0.84f, 0.2f, 1};

// The box a copy into dst covers once turned by degrees about centre (offset from dst's corner).
SDL_FRect TurnedBox(const SDL_FRect& dst, double degrees, SDL_FPoint centre) {
    if (degrees == 0) {
        return dst;
    }
    const double rad = degrees * std::numbers::pi / 180;
    const double c = std::cos(rad);
    const double sn = std::sin(rad);
    const double px = dst.x + centre.x;
    const double py = dst.y + centre.y;
    double x0 = 1e30;
    double y0 = 1e30;
    double x1 = -1e30;
    double y1 = -1e30;
    for (const auto& [cx, cy] :
         {std::pair{dst.x, dst.y}, std::pair{dst.x + dst.w, dst.y}, std::pair{dst.x, dst.y + dst.h},
          std::pair{dst.x + dst.w, dst.y + dst.h}}) {
        const double dx = cx - px;
        const double dy = cy - py;
        const double x = px + dx * c - dy * sn;
        const double y = py + dx * sn + dy * c;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    // A pixel's margin round it: the corners' float error never brings a covered draw out.
    return {static_cast<float>(x0 - 1), static_cast<float>(y0 - 1), static_cast<float>(x1 - x0 + 2),
            static_cast<float>(y1 - y0 + 2)};
}

// The part of a copy of a texture into `drawn` that its opaque texels paint over wholly. Inset
// by a texel where the opaque box stops short of the texture's edge: the linear filter blends
// the texels beyond it into the pixels within half a texel of it (a whole one keeps clear of
// how each renderer rounds that).
SDL_FRect OpaquePart(const SDL_FRect& drawn, const CachedTexture& texture, bool flipX) {
    const SDL_Rect& box = texture.opaque;
    const int w = texture.ink.w;
    const int h = texture.ink.h;
    if (box.w <= 0 || box.h <= 0 || w <= 0 || h <= 0) {
        return {};
    }
    const auto inset = [](int from, int to, int side, float& a, float& b) {
        a = static_cast<float>(from) + (from > 0 ? 1.0f : 0.0f);
        b = static_cast<float>(to) - (to < side ? 1.0f : 0.0f);
    };
    float x0 = 0;
    float x1 = 0;
    float y0 = 0;
    float y1 = 0;
    inset(box.x, box.x + box.w, w, x0, x1);
    inset(box.y, box.y + box.h, h, y0, y1);
    if (x0 >= x1 || y0 >= y1) {
        return {};
    }
    if (flipX) {
        std::swap(x0, x1);
        x0 = static_cast<float>(w) - x0;
        x1 = static_cast<float>(w) - x1;
    }
    const float sx = drawn.w / static_cast<float>(w);
    const float sy = drawn.h / static_cast<float>(h);
    return {drawn.x + x0 * sx, drawn.y + y0 * sy, (x1 - x0) * sx, (y1 - y0) * sy};
}

// Where a copy of a picture into dst lands and the point it turns about (from the box's corner).
// A trimmed raster covers only the part of dst where its ink lies, mirrored with the picture, and
// turns about dst's centre as the whole one would.
struct Placed {
    SDL_FRect box;
    SDL_FPoint centre;
    bool trimmed = false;
};
Placed Place(const SDL_FRect& dst, const CachedTexture& cached, bool flipX) {
    const SDL_Rect& ink = cached.ink;
    if (ink.w == static_cast<int>(cached.width) && ink.h == static_cast<int>(cached.height)) {
        return {dst, {dst.w / 2, dst.h / 2}};
    }
    const float sx = dst.w / cached.width;
    const float sy = dst.h / cached.height;
    const auto left =
        static_cast<float>(flipX ? static_cast<int>(cached.width) - ink.x - ink.w : ink.x);
    const auto top = static_cast<float>(ink.y);
    return {{dst.x + left * sx, dst.y + top * sy, static_cast<float>(ink.w) * sx,
             static_cast<float>(ink.h) * sy},
            {dst.w / 2 - left * sx, dst.h / 2 - top * sy},
            true};
}

// Whether every texel of the texture is opaque.
bool Solid(const CachedTexture& texture) {
    const SDL_Rect& box = texture.opaque;
    return box.x == 0 && box.y == 0 && box.w == texture.ink.w && box.h == texture.ink.h &&
           box.w > 0 && box.h > 0;
}

// A clip on the canvas that holds every pixel of the box. The renderer rounds a clip's corner
// and its size to whole pixels each on its own, which can take two pixels off its far edges:
// three to spare each way.
SDL_Rect ClipAround(const PixelBox& box, float sx, float sy) {
    constexpr float kSpare = 3;
    const auto low = [](long at, float scale) {
        return static_cast<int>(std::floor((static_cast<float>(at) - kSpare) / scale));
    };
    const auto high = [](long at, float scale) {
        return static_cast<int>(std::ceil((static_cast<float>(at) + kSpare) / scale));
    };
    const int x0 = low(box.x0, sx);
    const int y0 = low(box.y0, sy);
    return {x0, y0, high(box.x1, sx) - x0, high(box.y1, sy) - y0};
}

} // namespace

bool ScreenTarget::Batches(SDL_Renderer* sdl) {
    SDL_RendererInfo info{};
    return sdl != nullptr && SDL_GetRendererInfo(sdl, &info) == 0 &&
           (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

bool ScreenTarget::Scissors(SDL_Renderer* sdl) {
    SDL_RendererInfo info{};
    if (sdl == nullptr || SDL_GetRendererInfo(sdl, &info) != 0 || info.name == nullptr) {
        return false;
    }
    return std::strcmp(info.name, "opengl") == 0 || std::strcmp(info.name, "opengles2") == 0;
}

void ScreenTarget::BeginFrame(const std::string& scene) {
    LearningTarget::BeginFrame(scene);
    SDL_SetRenderDrawColor(sdl_, Byte(kClearColor.r), Byte(kClearColor.g), Byte(kClearColor.b),
                           255);
    SDL_RenderClear(sdl_);
    holding_ = true;
    held_.clear();
    covers_.clear();
    vertices_.clear();
    indices_.clear();
}

void ScreenTarget::EndFrame(const std::string& scene) {
    float sx = 1;
    float sy = 1;
    SDL_RenderGetScale(sdl_, &sx, &sy);
    const std::span<const DrawShows> shows = occlusion_.Resolve(
        covers_, platform::kCanvasWidth, platform::kCanvasHeight, sx, sy, cutting_);
    counts_ = {};
    for (std::size_t i = 0; i < held_.size(); ++i) {
        const DrawShows what = leavingOut_ ? shows[i] : DrawShows{};
        const long long pixels =
            CanvasPixels(covers_[i].box, platform::kCanvasWidth, platform::kCanvasHeight, sx, sy)
                .area();
        ++counts_.draws;
        counts_.pixels += pixels;
        if (what.part == DrawShows::Part::Nothing) {
            continue;
        }
        ++counts_.issued;
        counts_.unblended += held_[i].solid && leavingOut_ ? 1 : 0;
        if (what.part == DrawShows::Part::All || !cutting_) {
            counts_.issuedPixels += pixels;
            Issue(held_[i], leavingOut_);
            continue;
        }
        // Only the part that shows is drawn: the scissor keeps every pixel of it as a whole
        // draw would paint it, and the rest would be painted over anyway.
        ++counts_.cut;
        counts_.issuedPixels += what.box.area();
        const SDL_Rect clip = ClipAround(what.box, sx, sy);
        SDL_RenderSetClipRect(sdl_, &clip);
        Issue(held_[i], true);
        SDL_RenderSetClipRect(sdl_, nullptr);
    }
    holding_ = false;
    held_.clear();
    covers_.clear();
    LearningTarget::EndFrame(scene);
}

void ScreenTarget::Put(const Held& draw, const DrawCover& cover) {
    if (!holding_) {
        Issue(draw);
        return;
    }
    held_.push_back(draw);
    covers_.push_back(cover);
}

void ScreenTarget::Issue(const Held& draw, bool unblended) {
    const platform::Color& color = draw.color;
    const bool plain = unblended && draw.solid;
    if (draw.texture == nullptr) {
        SDL_SetRenderDrawColor(sdl_, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
        if (plain) {
            SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        }
        SDL_RenderFillRectF(sdl_, &draw.dst);
        if (plain) {
            SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        }
        return;
    }
    SDL_SetTextureColorMod(draw.texture, Byte(color.r), Byte(color.g), Byte(color.b));
    SDL_SetTextureAlphaMod(draw.texture, Byte(color.a));
    if (draw.geometry) {
        SDL_RenderGeometry(sdl_, draw.texture, vertices_.data() + draw.firstVertex,
                           static_cast<int>(draw.vertexCount), indices_.data() + draw.firstIndex,
                           static_cast<int>(draw.indexCount));
        return;
    }
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    if (plain) {
        SDL_GetTextureBlendMode(draw.texture, &blend);
        SDL_SetTextureBlendMode(draw.texture, SDL_BLENDMODE_NONE);
    }
    if (!draw.turns) {
        SDL_RenderCopyF(sdl_, draw.texture, nullptr, &draw.dst);
    } else {
        SDL_RenderCopyExF(sdl_, draw.texture, nullptr, &draw.dst, draw.degrees,
                          draw.turnsAboutCentre ? &draw.centre : nullptr, draw.flip);
    }
    if (plain) {
        SDL_SetTextureBlendMode(draw.texture, blend);
    }
}

void ScreenTarget::OnFill(const SDL_FRect& rect, platform::Color color) {
    const bool opaque = Byte(color.a) == 255;
    Held fill{nullptr, rect, color};
    fill.solid = opaque;
    Put(fill, {rect, opaque ? rect : SDL_FRect{}});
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
    for (const SDL_FRect& bar : bars) {
        Held fill{nullptr, bar, kFocusColor};
        fill.solid = true;
        Put(fill, {bar, bar});
    }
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
    const SDL_RendererFlip flip = flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &blend);
    // Only a straight copy at full alpha paints its opaque texels as they are.
    const bool hides = degrees == 0 && Byte(color.a) == 255 &&
                       (blend == SDL_BLENDMODE_BLEND || blend == SDL_BLENDMODE_NONE);
    const Placed placed = Place(dst, *cached, flipX);
    Put({texture, placed.box, color, true, degrees, placed.trimmed ? placed.centre : SDL_FPoint{},
         placed.trimmed, flip, hides && Solid(*cached)},
        {TurnedBox(placed.box, degrees, placed.centre),
         hides ? OpaquePart(placed.box, *cached, flipX) : SDL_FRect{}});
    return true;
}

void ScreenTarget::OnSprites(std::span<const std::string> sprites,
                             std::span<const SpritePiece> pieces) {
    if (!batching_) {
        FrameTarget::OnSprites(sprites, pieces);
        return;
    }
    // Each picture's texture at each size step it takes, looked up (and learnt) once a batch.
    std::vector<Made>& made = made_;
    made.clear();
    std::vector<const SvgSource*>& sources = batchSources_;
    sources.clear();
    for (const std::string& sprite : sprites) {
        sources.push_back(Source(sprite));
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
        const auto [box, centre, trimmed] = Place(piece.dst, *cached, piece.flipX);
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
    // Held as one draw a batch, kept with the frame (the next batch of pieces reuses the
    // batches' memory). A batch hides nothing: its pieces are tinted, scattered and see-through
    // at their edges; it is left out as one when what comes later paints over all of it.
    for (const SpriteBatches::Batch& batch : batches_.batches()) {
        // The pieces' own colours tint it; the texture's, left from a single copy, would too.
        Held held{batch.texture, batch.bounds, {1, 1, 1, 1}};
        held.geometry = true;
        held.firstVertex = vertices_.size();
        held.vertexCount = batch.vertices.size();
        held.firstIndex = indices_.size();
        held.indexCount = batch.indices.size();
        vertices_.insert(vertices_.end(), batch.vertices.begin(), batch.vertices.end());
        indices_.insert(indices_.end(), batch.indices.begin(), batch.indices.end());
        Put(held, {batch.bounds, {}});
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
            Put({around->texture, dst, {1, 1, 1, outline.a * color.a}}, {dst, {}});
        }
    }
    const SDL_FRect dst = place(*cached, 0);
    Put({cached->texture, dst, {1, 1, 1, color.a}}, {dst, {}});
}

} // namespace app
