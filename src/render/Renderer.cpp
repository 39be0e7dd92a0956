#include "render/Renderer.hpp"

#include "platform/StartupTimes.hpp"
#include "render/WidgetPainter.hpp"

namespace app {
namespace {

// The screens whose art is kept: the one shown and the two before it, as many as a round has.
constexpr std::size_t kScreensKept = 3;

} // namespace

Renderer::Renderer(SDL_Renderer* sdl, platform::Log& log, std::filesystem::path assetsDir,
                   std::string fontFile, std::filesystem::path cacheDir)
    : sdl_(sdl), assetsDir_(std::move(assetsDir)), warnings_(log), fonts_(log, std::move(fontFile)),
      sources_(assetsDir_, warnings_), pictures_(sdl, textures_, warnings_, cacheDir),
      texts_(sdl, textures_, warnings_, fonts_), planDisk_(cacheDir),
      preparer_(plan_, textures_, sources_, pictures_, texts_),
      warmUp_(sdl, textures_, drawingScene_),
      screen_(sdl, *this, plan_, sources_, textures_, pictures_, texts_, warmUp_),
      survey_(sdl, *this, plan_, sources_), upkeep_(std::move(cacheDir)) {
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() = default;

void Renderer::SetHooks(RendererHooks hooks) {
    hooks_ = std::move(hooks);
    warmUp_.SetScene(hooks_.warmUpScene);
}

std::uint64_t Renderer::Fingerprint(const std::function<void()>& drawFrame) {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    fingerprint_.Start(w, h, PixelScale(sdl_));
    FrameTarget* const drawing = target_;
    target_ = &fingerprint_;
    drawFrame();
    target_ = drawing;
    return fingerprint_.value();
}

void Renderer::Draw(const platform::Engine& engine, const ButtonStates& buttons) {
    target_->BeginFrame(engine.activeScene());
    PaintBodies(*target_, engine, hooks_.stageEffects, warnings_);
    PaintWidgets(*target_, engine, buttons);
    target_->EndFrame(engine.activeScene());
}

void Renderer::DrawOverlay(const OverlayProvider& overlay, const OverlayLook& look) {
    PaintOverlay(*target_, overlay, look);
}

void Renderer::DrawNotice(const std::string& text, float alpha) {
    PaintNotice(*target_, text, alpha);
}

void Renderer::FrameBegins(const std::string& scene) {
    // Known before the first picture is drawn, so art already in it is not news that would
    // have the plan written again at every launch.
    if (!plan_.loaded()) {
        LoadPlan();
    }
    textures_.NextFrame();
    drawingScene_ = scene;
    if (drawingScene_ != shownScene_) {
        plan_.NewVisit();
    }
}

void Renderer::FrameEnds(const std::string& scene) {
    // The art of screens no longer shown goes once the new one has been drawn; that of the last
    // few stays, so that a round's screens, shown in turn, find theirs ready.
    if (scene != shownScene_) {
        if (!shownScene_.empty()) {
            plan_.LearnFollows(shownScene_, scene);
        }
        // What the screen left drew is known by now.
        if (plan_.changed()) {
            plan_.Store(planDisk_);
        }
        preparer_.Entered(scene);
        shownScene_ = scene;
        screenStarts_.push_back(textures_.frame());
        if (screenStarts_.size() > kScreensKept) {
            screenStarts_.pop_front();
        }
        textures_.ReleaseDrawnBefore(screenStarts_.front());
    }
    textures_.Evict();
    pictures_.DropMapped();
}

void Renderer::LoadPlan() {
    const platform::startup::Span timed("screen plan read");
    // Nothing learnt yet: the plan shipped with the game, made at the canvas's own size, with
    // the sizes moved to this window's.
    plan_.Load(planDisk_, assetsDir_ / kShippedPlan, PixelScale(sdl_));
}

bool Renderer::PrepareNext(double secondsLeft) {
    // A survey makes nothing.
    if (target_ == &survey_) {
        return false;
    }
    if (!plan_.loaded()) {
        LoadPlan();
    }
    return preparer_.Next(shownScene_, secondsLeft);
}

void Renderer::SetSurveying(bool on) {
    target_ = on ? static_cast<FrameTarget*>(&survey_) : &screen_;
    // A survey starts from nothing known, neither learnt nor shipped.
    if (on) {
        plan_.SkipLoad();
    }
}

} // namespace app
