#pragma once

#include "look/Layout.hpp"
#include "look/Overlay.hpp"
#include "look/StageEffects.hpp"
#include "platform/Engine.hpp"
#include "render/ArtPreparer.hpp"
#include "render/BodyPainter.hpp"
#include "render/CacheUpkeep.hpp"
#include "render/FingerprintTarget.hpp"
#include "render/Fonts.hpp"
#include "render/LearningTarget.hpp"
#include "render/OnceLog.hpp"
#include "render/PictureMaker.hpp"
#include "render/ScreenPlan.hpp"
#include "render/ScreenTarget.hpp"
#include "render/SpriteSources.hpp"
#include "render/SurveyTarget.hpp"
#include "render/TextMaker.hpp"
#include "render/TextureCache.hpp"
#include "render/WarmUp.hpp"

#include <SDL2/SDL.h>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

namespace app {

// What the renderer needs of the game, handed in by the wiring: the first screen shown, on which
// the ways of drawing are warmed up, and the result screen's effects for a frame. Without them
// nothing is warmed up and no effects are drawn.
struct RendererHooks {
    std::string warmUpScene;
    StageEffectsOf stageEffects;
};

// Draws an engine's objects with SDL2 on the 1280 x 720 logical canvas: the scene bodies through
// the camera (BodyPainter.hpp), then the widgets (WidgetPainter.hpp). SVG sprites through
// SDL2_image, text through SDL2_ttf. Rasterised pictures and text are cached, in memory up to a
// byte budget (least recently drawn out first) and, for pictures, on disk; problems (missing
// file, font) are reported once. A frame goes to one target (FrameTarget.hpp): the screen, a
// fingerprint or a survey.
class Renderer final : private FrameRecord {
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
    std::string PlanText() const { return plan_.Text(); }

    // Whether new rasters are trimmed to their non-transparent part (with a margin), drawn over
    // the part of their box it covers: less texture memory, at the cost of Mesa rounding the
    // smaller textures' coordinates differently (up to one level off in a few pixels). Off
    // unless the build is configured with RPS_TRIM_ART. Rasters already kept stay as they are.
    void SetTrimming(bool on) { pictures_.SetTrimming(on); }
    void SetHooks(RendererHooks hooks);
    // Whether draws that later opaque ones paint over are left out of the frames drawn on the
    // screen (on unless turned off); off, every draw is sent, as the frame was painted.
    void SetLeavingOutCovered(bool on) { screen_.SetLeavingOutCovered(on); }
    // The last frame drawn on the screen: its draws as painted and as sent.
    const ScreenTarget::DrawCounts& lastScreenFrame() const { return screen_.lastFrame(); }
    // The first screen's rasters, mapped while the renderer was made (FirstScreenArt): the first
    // frame makes their textures from them; what it does not draw is let go after it.
    void AdoptMapped(std::vector<MappedRaster> mapped) { pictures_.AdoptMapped(std::move(mapped)); }

    // Pictures rasterised from their SVG so far (not those taken from the disk cache).
    int rasterised() const { return pictures_.rasterised(); }
    // How many pictures went to the GPU a strip at a time from their disk-cache file.
    int uploadedFromFile() const { return pictures_.uploadedFromFile(); }
    // Bytes of a picture made ready ahead still to go to the GPU; for tests.
    std::size_t uploadLeft() const {
        return pictures_.uploading() ? pictures_.UploadBytesLeft() : 0;
    }
    // Textures (pictures, texts) made while drawing, as a screen not made ready ahead needs.
    int madeWhileDrawing() const { return textures_.madeWhileDrawing(); }
    // Bytes held by cached textures.
    std::size_t textureBytes() const { return textures_.bytes(); }
    // The draws the last batch of pieces put on the screen took (the stands' crowd is one).
    std::size_t batchDraws() const { return screen_.batchDraws(); }
    // On a frame of the splash that is not drawn (it looks as the one shown), after its first:
    // draws one way of drawing the game uses, not yet drawn, out of sight, so that the warm-up
    // ends before the player leaves the splash and no drawn frame pays for it. False when there
    // was nothing to do.
    bool WarmUpStep();

private:
    void FrameBegins(const std::string& scene) override;
    void FrameEnds(const std::string& scene) override;
    const std::string& drawingScene() const override { return drawingScene_; }
    // What screens followed which and what art each drew, as kept in the disk cache, else as
    // shipped.
    void LoadPlan();

    SDL_Renderer* sdl_;
    std::filesystem::path assetsDir_;
    OnceLog warnings_;
    Fonts fonts_;
    SpriteSources sources_;
    TextureCache textures_;
    PictureMaker pictures_;
    TextMaker texts_;
    ScreenPlan plan_;
    DiskCache planDisk_;
    ArtPreparer preparer_;
    std::string shownScene_;
    std::string drawingScene_;
    WarmUp warmUp_;
    ScreenTarget screen_;
    SurveyTarget survey_;
    FingerprintTarget fingerprint_;
    // Where the frames drawn now go.
    FrameTarget* target_ = &screen_;
    RendererHooks hooks_;
    // The frames at which the last few screens were first drawn, oldest first.
    std::deque<std::uint64_t> screenStarts_;
    // Clears the cache folder older builds kept their rasters in and keeps the cache in its
    // bounds; last, so that it is joined before anything else goes.
    CacheUpkeep upkeep_;
};

} // namespace app
