#pragma once

#include "render/LearningTarget.hpp"
#include "render/Occlusion.hpp"
#include "render/PictureMaker.hpp"
#include "render/SpriteBatches.hpp"
#include "render/TextMaker.hpp"
#include "render/TextureCache.hpp"

#include <vector>

namespace app {

// Frames drawn on the screen: each begins with a clear, pictures and texts come from the texture
// cache, made when missing. A frame's draws are held until it ends; those that later opaque ones
// paint over wholly are not drawn (the splash over the menu, the roof over the backdrop), and of
// one painted over but for an end only that end is (Occlusion.hpp). Their pictures are still made
// and count as used, so the cache and the screen plan see the frame as painted.
class ScreenTarget final : public LearningTarget {
public:
    ScreenTarget(SDL_Renderer* sdl, FrameRecord& record, ScreenPlan& plan, SpriteSources& sources,
                 TextureCache& textures, PictureMaker& pictures, TextMaker& texts)
        : LearningTarget(sdl, record, plan, sources), textures_(textures), pictures_(pictures),
          texts_(texts), cutting_(Scissors(sdl)), batching_(Batches(sdl)) {}

    void BeginFrame(const std::string& scene) override;
    void EndFrame(const std::string& scene) override;

    // The last frame's draws, as painted and as sent to the GPU, with the window pixels each
    // touches.
    struct DrawCounts {
        int draws = 0;
        long long pixels = 0;
        int issued = 0;
        // Of those issued, the draws cut down to the part that shows, and those drawn without
        // blending.
        int cut = 0;
        int unblended = 0;
        long long issuedPixels = 0;
    };
    const DrawCounts& lastFrame() const { return counts_; }
    // Whether what later opaque draws paint over is left out (on unless turned off).
    void SetLeavingOutCovered(bool on) { leavingOut_ = on; }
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

    // A fill (no texture) or a texture copied at its colour and alpha.
    struct Held {
        SDL_Texture* texture = nullptr;
        SDL_FRect dst{};
        platform::Color color{};
        // Drawn as a picture that may turn or mirror (texts are copied plainly).
        bool turns = false;
        double degrees = 0;
        SDL_FPoint centre{};
        bool turnsAboutCentre = false;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        // Opaque all over at full alpha: blending it would give the pixels it has itself.
        bool solid = false;
        // A batch of pieces instead: its triangles' vertices and indices, kept in the frame's.
        bool geometry = false;
        std::size_t firstVertex = 0;
        std::size_t vertexCount = 0;
        std::size_t firstIndex = 0;
        std::size_t indexCount = 0;
    };
    // Drawn now between frames (overlays, notices come after the frame), else held.
    void Put(const Held& draw, const DrawCover& cover);
    // Sends a draw; with `unblended`, a solid one is drawn without blending, which spares the
    // renderer reading the pixels under it.
    void Issue(const Held& draw, bool unblended = false);

    bool holding_ = false;
    std::vector<Held> held_;
    std::vector<DrawCover> covers_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    Occlusion occlusion_;
    DrawCounts counts_;
    bool leavingOut_ = true;

    TextureCache& textures_;
    PictureMaker& pictures_;
    TextMaker& texts_;
    // Whether a draw may be cut down to the part that shows by a clip: only where the clip is a
    // scissor that leaves every pixel inside it as it was (the GPU renderers'). SDL's software
    // renderer clips a stretched copy by cutting its source to whole texels, which moves the
    // texels of what is left; and it rounds boxes to whole pixels, so its covers are taken
    // smaller (Occlusion::Resolve).
    static bool Scissors(SDL_Renderer* sdl);
    bool cutting_;
    // Whether a batch of pieces goes out as triangles: not on SDL's software renderer, which
    // draws them unfiltered, edges stepped, and gains nothing from fewer calls.
    static bool Batches(SDL_Renderer* sdl);
    bool batching_;
    // Kept from one batch of pieces to the next for their memory.
    SpriteBatches batches_;
    struct Made {
        std::uint8_t sprite = 0;
        int step = 0;
        CachedTexture* cached = nullptr;
    };
    std::vector<Made> made_;
    std::vector<const SvgSource*> batchSources_;
};

} // namespace app
