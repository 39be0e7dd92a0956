#pragma once

#include "look/Layout.hpp"
#include "look/Overlay.hpp"
#include "look/StageEffects.hpp"
#include "platform/Engine.hpp"
#include "render/RasterCache.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace app {

// What the renderer needs of the game, handed in by the wiring: the first screen shown, on which
// the ways of drawing are warmed up, and the result screen's effects for a frame. Without them
// nothing is warmed up and no effects are drawn.
struct RendererHooks {
    std::string warmUpScene;
    std::function<StageEffects(const platform::Engine&)> stageEffects;
};

// Drawing conventions, all on the 1280 x 720 logical canvas:
//  - Widgets (objects with a rect) are drawn at their rect moved by the sum of node.position.x/y
//    of the object and all its ancestors: +x moves right, +y moves UP the screen, so a roll whose
//    y rises scrolls up. Their opacity is multiplied by every WidgetGroup.alpha on the way up.
//  - Scene bodies (no rect; a SpriteRenderer and/or an Animator) are drawn first, under the
//    widgets, through the main camera: a perspective camera looking along +z, 60 degree vertical
//    field of view, y up, its x/y at the canvas centre; its rotation is ignored. A body at depth
//    d = body.z - camera.z shows kCanvasHeight / 2 / (tan(30 deg) * d) pixels per scene unit and
//    turns by its node's EulerAngles().z (counter-clockwise). Higher SpriteRenderer.order draws
//    over lower; the sprite "backdrop" fills the canvas under them when a main camera exists.
//  - A body whose Animator state has a pose also shows that sprite over its body, and both move
//    by the state's motion: none, bob, shake, pulse, jump, sway, spin, slump.

// A body's displacement for a motion at a time in its state: offsets in body sizes, degrees, scale.
struct MotionPose {
    float dx = 0;
    float dy = 0;
    float degrees = 0;
    float scale = 1;
};
// The displacement for a motion name; false for a name this renderer does not know.
bool MotionAt(std::string_view motion, float seconds, MotionPose& pose);

// The box a scene body's sprite is drawn in this frame, before its animator's motion; nothing
// when the scene has no camera or the body is not in front of it.
std::optional<platform::Rect> BodyCanvasRect(const platform::Engine& engine,
                                             const platform::Object& body,
                                             const StageEffects& effects);

// The font file fontconfig picks for a pattern such as "DejaVu Sans:bold"; empty if none.
std::string FindFontFile(const std::string& pattern);

// Where Debian's fonts-dejavu-core puts DejaVu Sans Bold.
inline constexpr const char* kDejaVuSansBoldFile =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The game's font: `known` when it is there to read, else DejaVu Sans Bold through fontconfig
// (empty if none).
std::string DefaultFontFile(const std::filesystem::path& known = kDejaVuSansBoldFile);

// The size an SVG declares on its root element (width and height, else its viewBox), in pixels;
// false when it declares none this reader understands.
bool SvgDeclaredSize(std::string_view svg, float& width, float& height);

// The file in the assets folder that tells a first launch, before it has learnt anything, which
// screen follows which and what art each draws: written by rps_screen_plan from a tour of every
// screen, and checked against one by the tests.
inline constexpr const char* kShippedPlan = "screens.plan";

// Draws an engine's objects with SDL2: SVG sprites through SDL2_image, text through SDL2_ttf.
// Rasterised pictures and text are cached, in memory up to a byte budget (least recently drawn
// out first) and, for pictures, on disk; problems (missing file, font) are reported once.
class Renderer {
public:
    // fontFile empty, or one that cannot be opened as a font (reported in one line):
    // DefaultFontFile(). No font at all is reported in one line and text is then not drawn.
    // cacheDir empty: pictures are not kept on disk.
    Renderer(SDL_Renderer* sdl, platform::Log& log, std::filesystem::path assetsDir,
             std::string fontFile, std::filesystem::path cacheDir = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the canvas and draws the scene bodies, then the widgets; does not present.
    void Draw(const platform::Engine& engine, const ButtonStates& buttons);
    // Draws the overlay's dark panel, title and Close button over everything.
    void DrawOverlay(const OverlayProvider& overlay, const OverlayLook& look);
    // Draws a notice along the bottom of the canvas over everything: its first line as a
    // heading, the rest smaller below; alpha fades it.
    void DrawNotice(const std::string& text, float alpha);

    // Runs drawFrame (calls of Draw and DrawOverlay) without drawing anything and returns a
    // fingerprint of everything it would have drawn and where: two equal fingerprints mean the
    // same picture, so a still screen need not be drawn again.
    std::uint64_t Fingerprint(const std::function<void()>& drawFrame);

    // Makes ready one picture or text of the screens that followed the one shown before, in this
    // run or an earlier one (the disk cache remembers which screens followed which, what art each
    // drew and what texts it showed; a first launch has the plan shipped in the
    // assets), so that entering them makes nothing. Pictures are read or rasterised on another
    // thread and handed to the GPU over later calls, a big one a strip at a time, so a caller
    // can spread the work over its idle frames; a step that would take longer than secondsLeft
    // (as the last ones took) waits for a call with more time. False when nothing more can be
    // done this frame.
    bool PrepareNext(double secondsLeft = std::numeric_limits<double>::infinity());

    // While on, drawing puts nothing on the canvas and makes no picture or text: it only learns
    // what art each screen draws at which size and which screen follows which (PlanText), from
    // nothing known. Used to write the plan the game ships with.
    void SetSurveying(bool on);
    // What is known of the screens, in the form kept on disk and shipped (kShippedPlan).
    std::string PlanText() const;

    // Whether new rasters are trimmed to their non-transparent part (with a margin), drawn over
    // the part of their box it covers: less texture memory, at the cost of Mesa rounding the
    // smaller textures' coordinates differently (up to one level off in a few pixels). Off
    // unless the build is configured with RPS_TRIM_ART. Rasters already kept stay as they are.
    void SetTrimming(bool on) { trimming_ = on; }
    void SetHooks(RendererHooks hooks) { hooks_ = std::move(hooks); }

    // Pictures rasterised from their SVG so far (not those taken from the disk cache).
    int rasterised() const { return rasterised_; }
    // How many pictures went to the GPU a strip at a time from their disk-cache file.
    int uploadedFromFile() const { return uploadedFromFile_; }
    // Bytes of a picture made ready ahead still to go to the GPU; for tests.
    std::size_t uploadLeft() const { return upload_.texture != nullptr ? UploadBytesLeft() : 0; }
    // Textures (pictures, texts) made while drawing, as a screen not made ready ahead needs.
    int madeWhileDrawing() const { return madeWhileDrawing_; }
    // Bytes held by cached textures.
    std::size_t textureBytes() const { return textureBytes_; }
    // True while the splash, after its first frame, is shown and some way of drawing the game
    // uses has not yet been drawn once: each such frame should be drawn, even if it looks the
    // same, so that the warm-up ends before the player leaves the splash.
    bool WarmingUp() const;

private:
    // Where the camera is drawn from this frame and its pixels per unit at depth 1.
    struct SceneView {
        platform::Vec3 camera;
        float focal = 1;
    };

    // A text as drawn: its pixel size, alignment, ink (0xRRGGBB) and outline in pixels.
    struct TextLook {
        std::string text;
        int size = 0;
        int align = 0;
        std::uint32_t ink = 0;
        int outline = 0;
        bool operator==(const TextLook&) const = default;
        bool operator<(const TextLook& other) const {
            return std::tie(text, size, align, ink, outline) <
                   std::tie(other.text, other.size, other.align, other.ink, other.outline);
        }
    };
    struct SvgSource {
        bool ok = false;
        std::string bytes;
        float width = 0;
        float height = 0;
    };
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        float width = 0; // in output pixels
        float height = 0;
        // The texels of the width x height raster the texture holds (a picture's are trimmed to
        // its ink).
        SDL_Rect ink{};
        std::uint64_t lastUsed = 0;
        std::size_t bytes = 0;
        // Made ready for a screen that may come next: kept over the byte budget until then.
        bool forNext = false;
    };

    void DrawBodies(const platform::Engine& engine);
    // The result screen's sparks, rings and flash over its bodies (StageEffectsDraw.cpp).
    void DrawStageEffects(const StageEffects& effects, const SceneView& view);
    void DrawWidget(const platform::Object& object, const ButtonStates& buttons);
    void DrawButton(const std::string& sprite, platform::Color color, bool interactable,
                    platform::Rect rect, float alpha, bool hovered, bool pressed, bool focused);
    // Draws the sprite stretched into dst, turned by degrees clockwise; false when it is missing.
    bool DrawSprite(const std::string& sprite, const SDL_FRect& dst, platform::Color color,
                    double degrees = 0, bool flipX = false);
    // A text shrinks to fit its box's width rather than spill out of it.
    void DrawText(const std::string& text, float fontSize, platform::Color color,
                  platform::TextAlign align, platform::Rect rect,
                  platform::Color outline = {0, 0, 0, 0});
    // The rendered text at a pixel size, with an outline of outlinePixels when above 0.
    CachedTexture* TextTexture(const std::string& text, int size, platform::TextAlign align,
                               SDL_Color ink, int outlinePixels);
    // Notes a text the screen drew, for the plan.
    void LearnText(TextLook look);
    static std::string TextKey(const std::string& text, int size, platform::TextAlign align,
                               SDL_Color ink, int outlinePixels);
    void FillRect(const SDL_FRect& rect, platform::Color color);
    void WarmUpStep();
    void FocusRing(const SDL_FRect& rect);
    const SvgSource& Source(const std::string& sprite);
    // The cached raster of a picture at a size step, made (or read from disk) when missing.
    // tooLarge: set when the raster would pass the largest texture made.
    CachedTexture* SpriteTexture(const std::string& sprite, const SvgSource& source, int step,
                                 bool& tooLarge);
    // What screens followed which and what art each drew, as kept in the disk cache.
    void LoadPlan();
    // scale: the window's pixels per canvas unit over the plan's.
    void ReadPlan(std::string_view text, float scale);
    void StorePlan() const;
    // The size of a picture's raster at a size step.
    static void StepSize(const SvgSource& source, int step, int& width, int& height);
    // Hands a picture to the worker thread: read from the disk cache or rasterised (and then
    // kept there); with diskOnly, only made sure to be on disk, for a screen further ahead.
    void StartPending(const std::string& key, const SvgSource& source, int width, int height,
                      bool diskOnly);
    // Takes the worker's picture if it is done (or, with wait, once it is), starting its upload.
    bool TakePending(bool wait);
    // Hands the GPU the next rows of the picture being uploaded, about maxBytes of them (all
    // with 0); a big raster in one go would take longer than a frame.
    void ContinueUpload(std::size_t maxBytes);
    std::size_t UploadBytesLeft() const;
    // The entered screen's art stays until it is left, though over the budget.
    void HoldScreenArt(const std::string& scene);
    // The screens whose art is made ready now: those seen to follow the one shown, and any sure
    // to follow those.
    std::vector<std::string> ComingScreens() const;
    // Starts the worker on the next screens' next missing picture; false when none is missing.
    bool StartNextPicture();
    // Makes one missing text of the next screens, the most recently drawn first; false when none is
    // missing.
    bool PrepareNextText();
    // Whether a step handling this many texture bytes fits in secondsLeft; one put off for long
    // is done anyway, so that a slow renderer still gets its art ready.
    bool Affords(std::size_t bytes, double secondsLeft);
    void Took(std::size_t bytes, std::chrono::steady_clock::duration spent);
    TTF_Font* Font(int pixels);
    void WarnOnce(const std::string& key, const std::string& line);
    // ink: the part of the width x height raster the texture holds; all of it when empty.
    CachedTexture* Keep(std::string key, SDL_Texture* texture, int width, int height,
                        SDL_Rect ink = {});
    void Evict();
    // Forgets the cached textures last drawn before that frame.
    void ReleaseDrawnBefore(std::uint64_t frame);
    float PixelScale() const;
    void Mix(const void* bytes, std::size_t size);
    template <class... T> void MixAll(const T&... values) { (Mix(&values, sizeof values), ...); }
    void MixText(const std::string& text);

    SDL_Renderer* sdl_;
    platform::Log& log_;
    std::filesystem::path assetsDir_;
    std::string fontFile_;
    bool fontBroken_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<std::string, SvgSource> sources_;
    std::unordered_map<std::string, CachedTexture> textures_;
    std::set<std::string> warned_;
    std::uint64_t frame_ = 0;
    // How many of the ways of drawing the game uses were drawn once while the splash waited.
    int warmedUp_ = 0;
    RasterCache disk_;
    int rasterised_ = 0;
    int uploadedFromFile_ = 0;
    int madeWhileDrawing_ = 0;
    std::size_t textureBytes_ = 0;
    std::string shownScene_;
    std::string drawingScene_;
    // Learnt as the screens are drawn: each screen's pictures with their size steps, and the
    // screens seen to follow each one.
    std::map<std::string, std::set<std::pair<std::string, int>>> art_;
    std::map<std::string, std::set<std::string>> follows_;
    DiskCache planDisk_;
    bool planLoaded_ = false;
    bool planChanged_ = false;
    // The screen whose followers' art is all ready (empty: not yet).
    std::string preparedFor_;
    // The texts each screen drew, the most recently drawn first; and those of this visit.
    std::map<std::string, std::deque<TextLook>> texts_;
    std::set<TextLook> textsThisVisit_;
    // What handing a texture byte to the GPU took lately, in seconds (putOff_: the calls that
    // waited for more time since a step was last taken).
    double secondsPerByte_ = 1e-9;
    // A picture being read or rasterised for a screen that may come next, off this thread.
    struct Pending {
        std::string key;
        SDL_Surface* surface = nullptr;
        bool rasterised = false;
        // What part of the whole raster surface holds.
        RasterPart part;
        // Instead of surface: the rows in the disk cache, read as they are uploaded.
        std::unique_ptr<RasterRows> rows;
    };
    std::future<Pending> pending_;
    std::string pendingKey_;
    std::size_t pendingBytes_ = 0;
    // A prepared picture on its way to the GPU a few rows a call, not drawn before it is whole.
    struct Upload {
        std::string key;
        SDL_Surface* surface = nullptr;
        SDL_Texture* texture = nullptr;
        int row = 0;
        RasterPart part;
        // Where the rows come from when there is no surface, and the strip last read.
        std::unique_ptr<RasterRows> rows;
        std::vector<std::uint8_t> strip;
    };
    Upload upload_;
    // Pictures of screens two ahead already made sure to be in the disk cache.
    std::set<std::string> onDisk_;
    bool surveying_ = false;
    bool keepsOnDisk_ = false;
    bool trimming_ = false;
    RendererHooks hooks_;
    // While set, the texts made are made ahead, not for the frame being drawn.
    bool preparing_ = false;
    int putOff_ = 0;
    // The frames at which the last few screens were first drawn, oldest first.
    std::deque<std::uint64_t> screenStarts_;
    // While set, the drawing calls only mix what they would draw into fingerprint_.
    bool fingerprinting_ = false;
    std::uint64_t fingerprint_ = 0;
    // Clears the cache folder older builds kept their rasters in; last, so that it is joined
    // before anything else goes.
    std::jthread sweeper_;
};

} // namespace app
