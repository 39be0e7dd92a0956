#include "render/Renderer.hpp"

#include "platform/Animator.hpp"

#include <SDL2/SDL_image.h>
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace app {

using platform::Color;
using platform::kCanvasHeight;
using platform::kCanvasWidth;
using platform::Object;
using platform::Rect;

namespace {

constexpr float kFovYDegrees = 60;
constexpr float kNearestDepth = 0.05f;
// Beyond this many bytes of cached textures, the least recently drawn are let go (never those
// drawn in the current frame).
constexpr std::size_t kTextureBudgetBytes = std::size_t{32} << 20;
// The screens whose art is kept: the one shown and the two before it, as many as a round has.
constexpr std::size_t kScreensKept = 3;
// Rasters come in sizes 2^(k/8) apart, so an animated size reuses a few textures instead of
// rasterising every frame; the drawn picture is at most 9% smaller than its raster.
constexpr float kRasterStepsPerOctave = 8;
// The texts of a screen made ready before it is entered: those it drew most recently, as many
// as a screen with every outcome shows (the result screen's winners and hands), so that a
// screen whose texts change (the statistics' numbers) keeps no growing list.
constexpr std::size_t kTextsPerScreen = 64;
// A prepared picture goes to the GPU about this much at a time, a few milliseconds' worth for a
// software renderer, so that the frames it is spread over keep their pace.
constexpr std::size_t kUploadBytesPerCall = std::size_t{1} << 20;
constexpr Color kClearColor{0.07f, 0.08f, 0.11f, 1};
constexpr float kPressedDrop = 3;
constexpr Color kFocusColor{1.0f, 0.84f, 0.2f, 1};

// A sprite's texture at one size step, the same name wherever it is made, held or looked up.
std::string SpriteKey(const std::string& sprite, int step) {
    return "svg\x1f" + sprite + "\x1f" + std::to_string(step);
}

// The largest side a texture is made with; art asked for bigger is not drawn.
constexpr int kLargestSide = 8192;

SDL_Surface* RasteriseSvg(const std::string& bytes, int width, int height) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    return surface;
}

// The raster as kept: trimmed to its ink, or whole.
SDL_Surface* Kept(SDL_Surface* raster, bool trim, RasterPart& part) {
    if (trim) {
        return TrimToInk(raster, part);
    }
    part = raster != nullptr ? RasterPart{raster->w, raster->h, {0, 0, raster->w, raster->h}}
                             : RasterPart{};
    return raster;
}

Uint8 Byte(float unit) {
    return static_cast<Uint8>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

SDL_FRect ToSdl(Rect r) {
    return {r.x, r.y, r.w, r.h};
}

Color Lighter(Color c, float amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}

Color Darker(Color c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

float Wave(float seconds, float hertz) {
    return std::sin(2 * std::numbers::pi_v<float> * hertz * seconds);
}

// The value of attribute `name` in an element's text, or empty.
std::string_view Attribute(std::string_view element, std::string_view name) {
    for (std::size_t at = element.find(name); at != std::string_view::npos;
         at = element.find(name, at + 1)) {
        // A whole attribute name: not the tail of another one (stroke-width for width).
        const char before = at == 0 ? ' ' : element[at - 1];
        if (before != ' ' && before != '\n' && before != '\t' && before != '\r') {
            continue;
        }
        std::size_t p = at + name.size();
        while (p < element.size() && element[p] == ' ') {
            ++p;
        }
        if (p >= element.size() || element[p] != '=') {
            continue;
        }
        ++p;
        while (p < element.size() && element[p] == ' ') {
            ++p;
        }
        if (p >= element.size() || (element[p] != '"' && element[p] != '\'')) {
            continue;
        }
        const char quote = element[p];
        const std::size_t end = element.find(quote, p + 1);
        if (end == std::string_view::npos) {
            return {};
        }
        return element.substr(p + 1, end - p - 1);
    }
    return {};
}

// A length in pixels: a number, optionally followed by "px"; false for anything else (percent,
// other units), which the caller then takes from the viewBox.
bool Pixels(std::string_view text, float& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    const std::string_view unit(ptr, static_cast<std::size_t>(end - ptr));
    return ec == std::errc() && (unit.empty() || unit == "px") && value > 0;
}

} // namespace

bool SvgDeclaredSize(std::string_view svg, float& width, float& height) {
    const std::size_t open = svg.find("<svg");
    if (open == std::string_view::npos) {
        return false;
    }
    const std::size_t close = svg.find('>', open);
    if (close == std::string_view::npos) {
        return false;
    }
    const std::string_view element = svg.substr(open + 4, close - open - 4);
    if (Pixels(Attribute(element, "width"), width) &&
        Pixels(Attribute(element, "height"), height)) {
        return true;
    }
    // As the rasteriser does without a usable width and height: the viewBox's own size.
    std::string_view box = Attribute(element, "viewBox");
    float numbers[4] = {};
    for (float& number : numbers) {
        while (!box.empty() && (box.front() == ' ' || box.front() == ',')) {
            box.remove_prefix(1);
        }
        const auto [ptr, ec] = std::from_chars(box.data(), box.data() + box.size(), number);
        if (ec != std::errc()) {
            return false;
        }
        box.remove_prefix(static_cast<std::size_t>(ptr - box.data()));
    }
    if (!(numbers[2] > 0 && numbers[3] > 0)) {
        return false;
    }
    width = numbers[2];
    height = numbers[3];
    return true;
}

bool MotionAt(std::string_view motion, float seconds, MotionPose& pose) {
    const float t = std::max(seconds, 0.0f);
    pose = {};
    if (motion.empty() || motion == "none") {
        return true;
    }
    if (motion == "bob") {
        pose.dy = 0.04f * Wave(t, 1.2f);
    } else if (motion == "shake") {
        pose.dx = 0.035f * Wave(t, 11.0f);
    } else if (motion == "pulse") {
        pose.scale = 1 + 0.07f * Wave(t, 2.0f);
    } else if (motion == "jump") {
        pose.dy = 0.3f * std::abs(std::sin(std::numbers::pi_v<float> * 1.6f * t));
    } else if (motion == "sway") {
        pose.degrees = 9 * Wave(t, 0.8f);
    } else if (motion == "spin") {
        pose.degrees = -540 * t;
    } else if (motion == "slump") {
        const float settled = std::min(t / 0.6f, 1.0f);
        pose.degrees = -24 * settled;
        pose.dy = -0.15f * settled;
    } else {
        return false;
    }
    return true;
}

std::optional<Rect> BodyCanvasRect(const platform::Engine& engine, const Object& body,
                                   const StageEffects& effects) {
    const platform::Node* camera = engine.MainCamera();
    const auto* sprite = body.GetComponent<platform::SpriteRenderer>();
    if (camera == nullptr || sprite == nullptr) {
        return std::nullopt;
    }
    const platform::Vec3 eye = camera->position + effects.cameraShift;
    const platform::Vec3 at = body.node.position + effects.ShiftOf(body.node);
    const float depth = at.z - eye.z;
    if (depth < kNearestDepth) {
        return std::nullopt;
    }
    const float unit =
        (kCanvasHeight / 2) / std::tan(kFovYDegrees / 2 * std::numbers::pi_v<float> / 180) / depth;
    const float w = sprite->width * unit;
    const float h = sprite->height * unit;
    return Rect{kCanvasWidth / 2 + (at.x - eye.x) * unit - w / 2,
                kCanvasHeight / 2 - (at.y - eye.y) * unit - h / 2, w, h};
}

std::string FindFontFile(const std::string& pattern) {
    std::string file;
    if (FcInit() == FcFalse) {
        return file;
    }
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (wanted == nullptr) {
        return file;
    }
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, wanted, &result)) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
            file = reinterpret_cast<const char*>(path);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(wanted);
    return file;
}

std::string DefaultFontFile(const std::filesystem::path& known) {
    // Asking fontconfig costs milliseconds of reading its configuration at every launch; the
    // file it would find is nearly always where the font's package puts it.
    if (::access(known.c_str(), R_OK) == 0) {
        return known.string();
    }
    return FindFontFile("DejaVu Sans:bold");
}

namespace {
// The size a font given on the command line is tried at before anything is drawn.
constexpr int kFontProbePixels = 16;
} // namespace

Renderer::Renderer(SDL_Renderer* sdl, platform::Log& log, std::filesystem::path assetsDir,
                   std::string fontFile, std::filesystem::path cacheDir)
    : sdl_(sdl), log_(log), assetsDir_(std::move(assetsDir)), fontFile_(std::move(fontFile)),
      disk_(cacheDir), planDisk_(cacheDir), keepsOnDisk_(!planDisk_.EntryPath("plan").empty()),
      trimming_(RPS_TRIM_ART != 0) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        log_.Line(std::string("text engine did not start (") + TTF_GetError() +
                  "); text is not drawn");
        fontBroken_ = true;
    }
    // A font given that cannot be read (missing, not a font, a folder) would leave every text
    // blank: the default one draws them instead.
    if (!fontFile_.empty() && !fontBroken_) {
        if (TTF_Font* font = TTF_OpenFont(fontFile_.c_str(), kFontProbePixels)) {
            TTF_CloseFont(font);
        } else {
            log_.Line("cannot open font " + fontFile_ + " (" + TTF_GetError() +
                      "); drawing the texts with the default font instead");
            fontFile_.clear();
        }
    }
    if (fontFile_.empty()) {
        fontFile_ = DefaultFontFile();
        if (fontFile_.empty() && !fontBroken_) {
            log_.Line("no font found for \"DejaVu Sans:bold\" through fontconfig; text is not "
                      "drawn (give one with --font FILE)");
            fontBroken_ = true;
        }
    }
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    // Beside the first frame, not before it: a folder of many files takes a while to remove.
    if (keepsOnDisk_) {
        sweeper_ = std::jthread([dir = std::move(cacheDir)] {
            RemoveOldRasterFolder(dir);
            KeepCacheInBounds(dir);
        });
    }
}

Renderer::~Renderer() {
    if (pending_.valid()) {
        SDL_FreeSurface(pending_.get().surface);
    }
    SDL_FreeSurface(upload_.surface);
    if (upload_.texture != nullptr) {
        SDL_DestroyTexture(upload_.texture);
    }
    for (auto& [key, cached] : textures_) {
        SDL_DestroyTexture(cached.texture);
    }
    for (auto& [size, font] : fonts_) {
        TTF_CloseFont(font);
    }
}

float Renderer::PixelScale() const {
    float sx = 1;
    float sy = 1;
    SDL_RenderGetScale(sdl_, &sx, &sy);
    return std::max(std::min(sx, sy), 0.25f);
}

void Renderer::WarnOnce(const std::string& key, const std::string& line) {
    if (warned_.insert(key).second) {
        log_.Line(line);
    }
}

void Renderer::Mix(const void* bytes, std::size_t size) {
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    fingerprint_ = app::Fingerprint({b, size}, fingerprint_ * 0x9E3779B97F4A7C15ULL);
}

void Renderer::MixText(const std::string& text) {
    MixAll(text.size());
    Mix(text.data(), text.size());
}

std::uint64_t Renderer::Fingerprint(const std::function<void()>& drawFrame) {
    fingerprinting_ = true;
    fingerprint_ = 0;
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    MixAll(w, h, PixelScale());
    drawFrame();
    fingerprinting_ = false;
    return fingerprint_;
}

void Renderer::Draw(const platform::Engine& engine, const ButtonStates& buttons) {
    if (!fingerprinting_) {
        // Known before the first picture is drawn, so art already in it is not news that would
        // have the plan written again at every launch.
        if (!planLoaded_) {
            LoadPlan();
        }
        ++frame_;
        drawingScene_ = engine.activeScene();
        if (drawingScene_ != shownScene_) {
            textsThisVisit_.clear();
        }
    }
    if (!fingerprinting_ && !surveying_) {
        if (frame_ > 1 && WarmingUp()) {
            WarmUpStep();
        }
        SDL_SetRenderDrawColor(sdl_, Byte(kClearColor.r), Byte(kClearColor.g), Byte(kClearColor.b),
                               255);
        SDL_RenderClear(sdl_);
    }
    DrawBodies(engine);
    for (const Object* object : WidgetDrawOrder(engine)) {
        if (object->activeInHierarchy()) {
            DrawWidget(*object, buttons);
        }
    }
    if (fingerprinting_) {
        return;
    }
    // The art of screens no longer shown goes once the new one has been drawn; that of the last
    // few stays, so that a round's screens, shown in turn, find theirs ready.
    if (engine.activeScene() != shownScene_) {
        if (!shownScene_.empty() && follows_[shownScene_].insert(engine.activeScene()).second) {
            planChanged_ = true;
        }
        // What the screen left drew is known by now.
        if (planChanged_) {
            StorePlan();
            planChanged_ = false;
        }
        preparedFor_.clear();
        for (auto& [key, cached] : textures_) {
            cached.forNext = false;
        }
        HoldScreenArt(engine.activeScene());
        shownScene_ = engine.activeScene();
        screenStarts_.push_back(frame_);
        if (screenStarts_.size() > kScreensKept) {
            screenStarts_.pop_front();
        }
        ReleaseDrawnBefore(screenStarts_.front());
    }
    Evict();
}

void Renderer::DrawBodies(const platform::Engine& engine) {
    const platform::Node* camera = engine.MainCamera();
    if (camera == nullptr) {
        return;
    }
    DrawSprite("backdrop", {0, 0, kCanvasWidth, kCanvasHeight}, Color{});

    struct Body {
        const Object* object;
        const platform::SpriteRenderer* sprite;
        const platform::Animator* animator;
    };
    std::vector<Body> bodies;
    for (const Object* object : engine.Objects()) {
        if (object->rect || !object->activeInHierarchy()) {
            continue;
        }
        const auto* sprite = object->GetComponent<platform::SpriteRenderer>();
        const auto* animator = object->GetComponent<platform::Animator>();
        if ((sprite != nullptr && sprite->isActiveAndEnabled()) ||
            (animator != nullptr && animator->isActiveAndEnabled())) {
            bodies.push_back({object, sprite, animator});
        }
    }
    std::stable_sort(bodies.begin(), bodies.end(), [](const Body& a, const Body& b) {
        return (a.sprite ? a.sprite->order : 0) < (b.sprite ? b.sprite->order : 0);
    });

    const StageEffects effects = hooks_.stageEffects ? hooks_.stageEffects(engine) : StageEffects{};
    const SceneView view{camera->position + effects.cameraShift,
                         (kCanvasHeight / 2) /
                             std::tan(kFovYDegrees / 2 * std::numbers::pi_v<float> / 180)};
    const float focal = view.focal;
    const platform::Vec3 eye = view.camera;
    for (const Body& body : bodies) {
        const platform::Vec3 at = body.object->node.position + effects.ShiftOf(body.object->node);
        const float depth = at.z - eye.z;
        if (depth < kNearestDepth) {
            continue;
        }
        const float unit = focal / depth;
        const float w = body.sprite ? body.sprite->width : 1;
        const float h = body.sprite ? body.sprite->height : 1;

        MotionPose motion;
        std::string pose;
        if (body.animator != nullptr && body.animator->isActiveAndEnabled()) {
            if (const platform::AnimatorState* state = body.animator->state()) {
                pose = state->pose;
                if (!MotionAt(state->motion, body.animator->timeInState(), motion)) {
                    WarnOnce("motion:" + state->motion,
                             "unknown motion \"" + state->motion + "\" in animator state \"" +
                                 state->name + "\"; drawn without motion");
                }
            }
        }
        const float cx = kCanvasWidth / 2 + (at.x + motion.dx * w - eye.x) * unit;
        const float cy = kCanvasHeight / 2 - (at.y + motion.dy * h - eye.y) * unit;
        // Scene angles turn counter-clockwise with y up; SDL turns clockwise with y down.
        const double degrees = -(body.object->node.EulerAngles().z + motion.degrees);
        const float pw = w * unit * motion.scale;
        const float ph = h * unit * motion.scale;
        if (body.sprite != nullptr && !body.sprite->sprite.empty()) {
            DrawSprite(body.sprite->sprite, {cx - pw / 2, cy - ph / 2, pw, ph}, body.sprite->color,
                       degrees, body.sprite->flipX);
        }
        if (!pose.empty()) {
            // The hand sits in the middle of the body, a little smaller than it, and faces the
            // way the body does.
            const float side = std::min(pw, ph) * 0.62f;
            DrawSprite(pose, {cx - side / 2, cy - side / 2, side, side}, Color{}, degrees,
                       body.sprite != nullptr && body.sprite->flipX);
        }
    }
    DrawStageEffects(effects, view);
}

void Renderer::DrawWidget(const Object& object, const ButtonStates& buttons) {
    const float alpha = platform::GroupAlpha(object);
    if (alpha <= 0) {
        return;
    }
    Rect rect = CanvasRect(object);
    // A held-down button's caption and icons sink with it.
    for (const Object* o = object.parent(); o != nullptr; o = o->parent()) {
        const auto* holder = o->GetComponent<platform::Button>();
        if (holder != nullptr && holder == buttons.pressed && holder == buttons.hovered &&
            holder->interactable) {
            rect.y += kPressedDrop;
            break;
        }
    }
    if (const auto* image = object.GetComponent<platform::Image>();
        image != nullptr && image->isActiveAndEnabled()) {
        Color c = image->color;
        c.a *= alpha;
        // Without a picture an image is a plain panel of its colour, such as a dimming veil.
        if (image->sprite.empty()) {
            FillRect(ToSdl(rect), c);
        } else {
            DrawSprite(image->sprite, ToSdl(rect), c);
        }
    }
    if (const auto* button = object.GetComponent<platform::Button>();
        button != nullptr && button->isActiveAndEnabled()) {
        DrawButton(button->sprite, button->color, button->interactable, rect, alpha,
                   buttons.hovered == button, buttons.pressed == button, buttons.focused == button);
    }
    if (const auto* text = object.GetComponent<platform::Text>();
        text != nullptr && text->isActiveAndEnabled() && !text->text.empty()) {
        Color c = text->color;
        c.a *= alpha;
        DrawText(text->text, text->fontSize, c, text->align, rect, text->outline);
    }
}

void Renderer::DrawButton(const std::string& sprite, Color color, bool interactable, Rect rect,
                          float alpha, bool hovered, bool pressed, bool focused) {
    Color c = color;
    if (!interactable) {
        const float grey = (c.r + c.g + c.b) / 3;
        c = {grey, grey, grey, c.a * 0.55f};
    } else if (pressed && hovered) {
        c = Darker(c, 0.72f);
        rect.y += kPressedDrop;
    } else if (hovered) {
        c = Lighter(c, 0.28f);
    }
    c.a *= alpha;
    const SDL_FRect dst = ToSdl(rect);
    if (sprite.empty() || !DrawSprite(sprite, dst, c)) {
        FillRect(dst, c);
    }
    if (focused) {
        FocusRing(dst);
    }
}

void Renderer::FillRect(const SDL_FRect& rect, Color color) {
    // A clear fill still costs a blend over its whole area; a full-canvas one under the splash
    // cost more than the splash.
    if (color.a <= 0) {
        return;
    }
    if (fingerprinting_) {
        MixAll('F', rect.x, rect.y, rect.w, rect.h, color.r, color.g, color.b, color.a);
        return;
    }
    if (surveying_) {
        return;
    }
    SDL_SetRenderDrawColor(sdl_, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    SDL_RenderFillRectF(sdl_, &rect);
}

// Mesa's software renderer builds a drawing routine the first time it meets each way of drawing
// (a fill or a texture, whose sides are or are not powers of two; a draw that starts its batch or
// follows another in it) and keeps it for the process:
// 20-140 ms each, which landed in the first frames of the menu and of the result screen (its
// full-canvas flash, the track, a hand). The splash waits for a press, so its frames after
// the first (never the first: the start-up must not wait) each draw one of those ways once, a
// pixel in the corner before the clear wipes it, and later screens find them all built.
namespace {
constexpr int kWaysOfDrawing = 5;
} // namespace

bool Renderer::WarmingUp() const {
    return warmedUp_ < kWaysOfDrawing && frame_ > 0 && !hooks_.warmUpScene.empty() &&
           drawingScene_ == hooks_.warmUpScene;
}

void Renderer::WarmUpStep() {
    const int way = warmedUp_++;
    const SDL_FRect corner{0, 0, 1, 1};
    if (way == 0) {
        SDL_SetRenderDrawColor(sdl_, 255, 255, 255, 128);
        SDL_RenderFillRectF(sdl_, &corner);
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

void Renderer::FocusRing(const SDL_FRect& r) {
    constexpr float gap = 4;
    constexpr float thick = 4;
    const float x0 = r.x - gap - thick;
    const float y0 = r.y - gap - thick;
    const float w = r.w + 2 * (gap + thick);
    const float h = r.h + 2 * (gap + thick);
    const SDL_FRect bars[4] = {{x0, y0, w, thick},
                               {x0, y0 + h - thick, w, thick},
                               {x0, y0 + thick, thick, h - 2 * thick},
                               {x0 + w - thick, y0 + thick, thick, h - 2 * thick}};
    if (fingerprinting_) {
        MixAll('R', x0, y0, w, h);
        return;
    }
    if (surveying_) {
        return;
    }
    SDL_SetRenderDrawColor(sdl_, Byte(kFocusColor.r), Byte(kFocusColor.g), Byte(kFocusColor.b),
                           255);
    SDL_RenderFillRectsF(sdl_, bars, 4);
}

const Renderer::SvgSource& Renderer::Source(const std::string& sprite) {
    auto [it, inserted] = sources_.try_emplace(sprite);
    SvgSource& source = it->second;
    if (!inserted) {
        return source;
    }
    const std::filesystem::path file = assetsDir_ / (sprite + ".svg");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        WarnOnce("sprite:" + sprite,
                 "missing picture " + file.string() + " (cannot open it); it is not drawn");
        return source;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    source.bytes = bytes.str();
    // Read from the file's own attributes: rasterising a picture only to learn its size cost
    // more than all the rest of start-up.
    if (SvgDeclaredSize(source.bytes, source.width, source.height)) {
        source.ok = true;
        return source;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(source.bytes.data(), static_cast<int>(source.bytes.size()));
    SDL_Surface* natural = IMG_LoadSizedSVG_RW(rw, 0, 0);
    SDL_RWclose(rw);
    if (natural == nullptr || natural->w <= 0 || natural->h <= 0) {
        WarnOnce("sprite:" + sprite,
                 "damaged picture " + file.string() + " (" + IMG_GetError() + "); it is not drawn");
        SDL_FreeSurface(natural);
        return source;
    }
    source.width = static_cast<float>(natural->w);
    source.height = static_cast<float>(natural->h);
    source.ok = true;
    SDL_FreeSurface(natural);
    return source;
}

bool Renderer::DrawSprite(const std::string& sprite, const SDL_FRect& dst, Color color,
                          double degrees, bool flipX) {
    if (dst.w <= 0.5f || dst.h <= 0.5f || color.a <= 0) {
        return true;
    }
    if (fingerprinting_) {
        MixText(sprite);
        MixAll(dst.x, dst.y, dst.w, dst.h, color.r, color.g, color.b, color.a, degrees, flipX);
        return true;
    }
    const SvgSource& source = Source(sprite);
    if (!source.ok) {
        return false;
    }
    const float pixels = PixelScale();
    const float wanted = std::max(dst.w * pixels / source.width, dst.h * pixels / source.height);
    const float step = std::ceil(std::log2(wanted) * kRasterStepsPerOctave);
    const int stepIndex = static_cast<int>(step);
    if (!drawingScene_.empty() && art_[drawingScene_].emplace(sprite, stepIndex).second) {
        planChanged_ = true;
        preparedFor_.clear();
    }
    if (surveying_) {
        return true;
    }
    bool tooLarge = false;
    CachedTexture* cached = SpriteTexture(sprite, source, stepIndex, tooLarge);
    if (cached == nullptr) {
        return tooLarge;
    }
    cached->lastUsed = frame_;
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

Renderer::CachedTexture* Renderer::SpriteTexture(const std::string& sprite, const SvgSource& source,
                                                 int step, bool& tooLarge) {
    const std::string key = SpriteKey(sprite, step);
    if (auto it = textures_.find(key); it != textures_.end()) {
        return &it->second;
    }
    // Already on its way, made ready for this screen: finished rather than made again.
    if (pendingKey_ == key) {
        ContinueUpload(0);
        TakePending(true);
    }
    if (upload_.key == key) {
        ContinueUpload(0);
        if (auto it = textures_.find(key); it != textures_.end()) {
            return &it->second;
        }
    }
    int w = 0;
    int h = 0;
    StepSize(source, step, w, h);
    if (w > kLargestSide || h > kLargestSide) {
        tooLarge = true;
        return nullptr;
    }
    RasterPart part;
    SDL_Texture* texture = disk_.LoadTexture(sdl_, source.bytes, w, h, part);
    if (texture == nullptr) {
        SDL_Surface* surface = Kept(RasteriseSvg(source.bytes, w, h), trimming_, part);
        ++rasterised_;
        if (surface != nullptr) {
            disk_.Store(source.bytes, w, h, part, *surface);
        }
        texture = surface != nullptr ? SDL_CreateTextureFromSurface(sdl_, surface) : nullptr;
        SDL_FreeSurface(surface);
    }
    if (texture == nullptr) {
        WarnOnce("raster:" + sprite, "could not draw picture " + sprite + " at " +
                                         std::to_string(w) + "x" + std::to_string(h) + " (" +
                                         SDL_GetError() + ")");
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    ++madeWhileDrawing_;
    return Keep(key, texture, part.width, part.height, part.ink);
}

void Renderer::StepSize(const SvgSource& source, int step, int& width, int& height) {
    const float scale = std::exp2(static_cast<float>(step) / kRasterStepsPerOctave);
    width = std::max(1, static_cast<int>(std::lround(source.width * scale)));
    height = std::max(1, static_cast<int>(std::lround(source.height * scale)));
}

void Renderer::StartPending(const std::string& key, const SvgSource& source, int width, int height,
                            bool diskOnly) {
    // Kept for a job that only fills the disk cache too: a draw that needs the picture meanwhile
    // waits for it and reads it back, rather than rasterising it a second time beside the job.
    pendingKey_ = key;
    pendingBytes_ =
        diskOnly ? 0 : static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // Reading a large raster back, let alone rasterising it, takes longer than a frame, so it is
    // done on a thread of its own.
    pending_ = std::async(std::launch::async, [disk = &disk_, key, bytes = source.bytes, width,
                                               height, diskOnly, trim = trimming_,
                                               onDisk = keepsOnDisk_] {
        Pending done{key, nullptr, false, {}, nullptr};
        if (onDisk && !disk->Has(bytes, width, height)) {
            done.surface = Kept(RasteriseSvg(bytes, width, height), trim, done.part);
            done.rasterised = true;
            if (done.surface != nullptr) {
                disk->Store(bytes, width, height, done.part, *done.surface);
            }
        }
        if (diskOnly) {
            SDL_FreeSurface(done.surface);
            done.surface = nullptr;
            return done;
        }
        // Read from the file a strip at a time as it goes to the GPU: held whole beside its
        // texture, the largest raster was the peak of the game's memory.
        if (onDisk) {
            if (auto rows = disk->OpenRows(bytes, width, height)) {
                SDL_FreeSurface(done.surface);
                done.surface = nullptr;
                done.part = rows->part();
                done.rows = std::move(rows);
                return done;
            }
        }
        if (done.surface == nullptr) {
            done.surface = disk->Load(bytes, width, height, done.part);
        }
        if (done.surface == nullptr) {
            done.surface = Kept(RasteriseSvg(bytes, width, height), trim, done.part);
            done.rasterised = true;
            if (done.surface != nullptr) {
                disk->Store(bytes, width, height, done.part, *done.surface);
            }
        }
        // In the layout the texture is made in, so that its rows go to the GPU as they are.
        if (done.surface != nullptr && done.surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(done.surface, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(done.surface);
            done.surface = argb;
        }
        return done;
    });
}

bool Renderer::TakePending(bool wait) {
    if (!pending_.valid() ||
        (!wait && pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)) {
        return false;
    }
    Pending done = pending_.get();
    pendingKey_.clear();
    rasterised_ += done.rasterised ? 1 : 0;
    if (done.surface == nullptr && done.rows == nullptr) {
        return true;
    }
    SDL_Texture* texture = nullptr;
    if (!textures_.contains(done.key) && upload_.texture == nullptr) {
        texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                    done.part.ink.w, done.part.ink.h);
    }
    // Not made: the drawing makes it the usual way, and reports a failure then.
    if (texture == nullptr) {
        SDL_FreeSurface(done.surface);
        return true;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    upload_ = {std::move(done.key), done.surface, texture, 0, done.part, std::move(done.rows), {}};
    return true;
}

std::size_t Renderer::UploadBytesLeft() const {
    return static_cast<std::size_t>(upload_.part.ink.w) * 4 *
           static_cast<std::size_t>(upload_.part.ink.h - upload_.row);
}

void Renderer::ContinueUpload(std::size_t maxBytes) {
    if (upload_.texture == nullptr) {
        return;
    }
    const int width = upload_.part.ink.w;
    const int height = upload_.part.ink.h;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const int left = height - upload_.row;
    const int rows =
        maxBytes == 0
            ? left
            : std::clamp(static_cast<int>(maxBytes / std::max<std::size_t>(rowBytes, 1)), 1, left);
    if (upload_.surface != nullptr) {
        const SDL_Rect strip{0, upload_.row, width, rows};
        SDL_UpdateTexture(upload_.texture, &strip,
                          static_cast<const std::uint8_t*>(upload_.surface->pixels) +
                              static_cast<std::ptrdiff_t>(upload_.surface->pitch) * upload_.row,
                          upload_.surface->pitch);
    } else {
        // A strip of the usual size at a time, even when the rest is wanted at once.
        const int perRead = std::max(1, static_cast<int>(kUploadBytesPerCall / rowBytes));
        for (int done = 0; done < rows;) {
            const int count = std::min(perRead, rows - done);
            upload_.strip.resize(rowBytes * static_cast<std::size_t>(count));
            if (!upload_.rows->Read(upload_.row + done, count, upload_.strip)) {
                // Not kept: the drawing makes it the usual way.
                SDL_DestroyTexture(upload_.texture);
                upload_ = {};
                return;
            }
            const SDL_Rect strip{0, upload_.row + done, width, count};
            SDL_UpdateTexture(upload_.texture, &strip, upload_.strip.data(),
                              static_cast<int>(rowBytes));
            done += count;
        }
    }
    upload_.row += rows;
    if (upload_.row < height) {
        return;
    }
    uploadedFromFile_ += upload_.rows != nullptr ? 1 : 0;
    if (!textures_.contains(upload_.key)) {
        CachedTexture* cached = Keep(upload_.key, upload_.texture, upload_.part.width,
                                     upload_.part.height, upload_.part.ink);
        cached->forNext = true;
    } else {
        SDL_DestroyTexture(upload_.texture);
    }
    SDL_FreeSurface(upload_.surface);
    upload_ = {};
}

void Renderer::HoldScreenArt(const std::string& scene) {
    const auto hold = [this](const std::string& key) {
        if (auto it = textures_.find(key); it != textures_.end()) {
            it->second.forNext = true;
        }
    };
    if (const auto art = art_.find(scene); art != art_.end()) {
        for (const auto& [sprite, step] : art->second) {
            hold(SpriteKey(sprite, step));
        }
    }
    if (const auto texts = texts_.find(scene); texts != texts_.end()) {
        for (const TextLook& look : texts->second) {
            const SDL_Color ink{static_cast<Uint8>(look.ink >> 16),
                                static_cast<Uint8>(look.ink >> 8), static_cast<Uint8>(look.ink),
                                255};
            hold(TextKey(look.text, look.size, static_cast<platform::TextAlign>(look.align), ink,
                         look.outline));
        }
    }
}

std::vector<std::string> Renderer::ComingScreens() const {
    std::vector<std::string> coming;
    const auto next = follows_.find(shownScene_);
    if (next == follows_.end()) {
        return coming;
    }
    coming.assign(next->second.begin(), next->second.end());
    // Where only one screen can follow, and only one after it (the player's turn, the
    // computer's, the result), the one after is as sure to come and may have as little time.
    for (auto only = next; only->second.size() == 1;) {
        only = follows_.find(*only->second.begin());
        if (only == follows_.end() || only->second.size() != 1 ||
            std::find(coming.begin(), coming.end(), *only->second.begin()) != coming.end() ||
            *only->second.begin() == shownScene_) {
            break;
        }
        coming.push_back(*only->second.begin());
    }
    return coming;
}

bool Renderer::Affords(std::size_t bytes, double secondsLeft) {
    if (static_cast<double>(bytes) * secondsPerByte_ <= secondsLeft || putOff_ >= 30) {
        putOff_ = 0;
        return true;
    }
    ++putOff_;
    return false;
}

void Renderer::Took(std::size_t bytes, std::chrono::steady_clock::duration spent) {
    if (bytes < (std::size_t{64} << 10)) {
        return; // too small to tell the rate from the call's own cost
    }
    // The latest rates weigh most, and a slow one at once: a machine that is busy for a while
    // makes the steps smaller until it is not.
    const double rate = std::chrono::duration<double>(spent).count() / static_cast<double>(bytes);
    secondsPerByte_ = std::max(rate, 0.8 * secondsPerByte_ + 0.2 * rate);
}

bool Renderer::StartNextPicture() {
    const std::vector<std::string> coming = ComingScreens();
    // The screens that may come next are made ready on the GPU.
    for (const std::string& scene : coming) {
        const auto art = art_.find(scene);
        if (art == art_.end()) {
            continue;
        }
        for (const auto& [sprite, step] : art->second) {
            const SvgSource& source = Source(sprite);
            if (!source.ok) {
                continue;
            }
            const std::string key = SpriteKey(sprite, step);
            if (auto it = textures_.find(key); it != textures_.end()) {
                // Counted as drawn now, so it stays until that screen has come and gone.
                it->second.lastUsed = frame_;
                it->second.forNext = true;
                continue;
            }
            int w = 0;
            int h = 0;
            StepSize(source, step, w, h);
            if (w <= kLargestSide && h <= kLargestSide) {
                StartPending(key, source, w, h, false);
                return true;
            }
        }
    }
    // The screens after those are rasterised into the disk cache only, so that a screen whose
    // art takes longer to rasterise than the one before it is shown (the menu's, before the
    // result screen) finds it there to read.
    for (const std::string& scene : coming) {
        const auto after = follows_.find(scene);
        if (!keepsOnDisk_ || after == follows_.end()) {
            continue;
        }
        for (const std::string& later : after->second) {
            const auto art = art_.find(later);
            if (later == shownScene_ || art == art_.end() ||
                std::find(coming.begin(), coming.end(), later) != coming.end()) {
                continue;
            }
            for (const auto& [sprite, step] : art->second) {
                const SvgSource& source = Source(sprite);
                const std::string key = SpriteKey(sprite, step);
                if (!source.ok || textures_.contains(key) || !onDisk_.insert(key).second) {
                    continue;
                }
                int w = 0;
                int h = 0;
                StepSize(source, step, w, h);
                if (w <= kLargestSide && h <= kLargestSide) {
                    StartPending(key, source, w, h, true);
                    return true;
                }
            }
        }
    }
    return false;
}

bool Renderer::PrepareNextText() {
    // The shown screen's own come first: those it has yet to show (a blink, a winner's line).
    std::vector<std::string> screens = ComingScreens();
    screens.insert(screens.begin(), shownScene_);
    for (const std::string& scene : screens) {
        const auto texts = texts_.find(scene);
        if (texts == texts_.end()) {
            continue;
        }
        for (const TextLook& look : texts->second) {
            const SDL_Color ink{static_cast<Uint8>(look.ink >> 16),
                                static_cast<Uint8>(look.ink >> 8), static_cast<Uint8>(look.ink),
                                255};
            const auto align = static_cast<platform::TextAlign>(look.align);
            const bool missing =
                !textures_.contains(TextKey(look.text, look.size, align, ink, look.outline));
            // Text is made here, on the renderer's thread: the font engine is not shared.
            preparing_ = true;
            if (CachedTexture* cached =
                    TextTexture(look.text, look.size, align, ink, look.outline)) {
                cached->forNext = true;
            }
            preparing_ = false;
            if (missing) {
                return true;
            }
        }
    }
    return false;
}

bool Renderer::PrepareNext(double secondsLeft) {
    if (surveying_) {
        return false;
    }
    if (!planLoaded_) {
        LoadPlan();
    }
    // Pictures read or rasterised on the side are only handed to the GPU here, on the
    // renderer's thread, and a big one over several calls.
    if (upload_.texture != nullptr) {
        const std::size_t bytes = std::min(kUploadBytesPerCall, UploadBytesLeft());
        if (!Affords(bytes, secondsLeft)) {
            return false;
        }
        const auto start = std::chrono::steady_clock::now();
        ContinueUpload(kUploadBytesPerCall);
        Took(bytes, std::chrono::steady_clock::now() - start);
        return true;
    }
    if (pending_.valid() &&
        pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        // Making a texture costs about what filling it does, in one go.
        if (!Affords(pendingBytes_, secondsLeft)) {
            return false;
        }
        const auto start = std::chrono::steady_clock::now();
        const std::size_t bytes = pendingBytes_;
        TakePending(false);
        if (upload_.texture != nullptr) {
            Took(bytes, std::chrono::steady_clock::now() - start);
        }
        return true;
    }
    if (shownScene_.empty() || preparedFor_ == shownScene_) {
        return false;
    }
    const bool working = pending_.valid() || StartNextPicture();
    // A text costs a millisecond or two; none is begun late in a frame.
    if (secondsLeft > 0.003 && PrepareNextText()) {
        return true;
    }
    if (!working && secondsLeft > 0.003) {
        preparedFor_ = shownScene_;
    }
    return false;
}

namespace {

// The plan as text: "follows FROM TO" and "art SCENE STEP SPRITE" lines.
constexpr std::string_view kPlanEntry = "screens/plan";

} // namespace

void Renderer::LoadPlan() {
    planLoaded_ = true;
    std::vector<std::uint8_t> bytes;
    if (planDisk_.Load(kPlanEntry, bytes)) {
        ReadPlan(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 1);
        return;
    }
    // Nothing learnt yet: the plan shipped with the game, made at the canvas's own size, with
    // the sizes moved to this window's.
    std::ifstream in(assetsDir_ / kShippedPlan, std::ios::binary);
    if (!in) {
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    ReadPlan(text.str(), PixelScale());
}

namespace {

// A text on one line of the plan: backslashes and line breaks escaped.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            out += text[++i] == 'n' ? '\n' : text[i];
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

void Renderer::ReadPlan(std::string_view text, float scale) {
    const int stepShift = static_cast<int>(std::lround(std::log2(scale) * kRasterStepsPerOctave));
    std::istringstream in{std::string(text)};
    std::string kind;
    while (in >> kind) {
        if (kind == "follows") {
            std::string from;
            std::string to;
            if (in >> from >> to) {
                follows_[from].insert(to);
            }
        } else if (kind == "art") {
            std::string scene;
            int step = 0;
            std::string sprite;
            if (in >> scene >> step && in.get() == ' ' && std::getline(in, sprite) &&
                !sprite.empty()) {
                art_[scene].emplace(sprite, step + stepShift);
            }
            continue;
        } else if (kind == "text") {
            std::string scene;
            TextLook look;
            std::string ink;
            std::string line;
            if (in >> scene >> look.size >> look.align >> ink >> look.outline && in.get() == ' ' &&
                std::getline(in, line) && look.size > 0 &&
                std::from_chars(ink.data(), ink.data() + ink.size(), look.ink, 16).ec ==
                    std::errc()) {
                look.text = Unescaped(line);
                if (scale != 1) {
                    look.size = std::clamp(
                        static_cast<int>(std::lround(static_cast<float>(look.size) * scale)), 4,
                        512);
                    // As DrawText makes an outline of its size.
                    look.outline = look.outline > 0
                                       ? std::max(1, static_cast<int>(std::lround(
                                                         static_cast<float>(look.size) * 0.06f)))
                                       : 0;
                }
                texts_[scene].push_back(std::move(look));
                continue;
            }
            in.clear();
        }
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
}

std::string Renderer::PlanText() const {
    std::ostringstream out;
    for (const auto& [from, tos] : follows_) {
        for (const std::string& to : tos) {
            out << "follows " << from << ' ' << to << '\n';
        }
    }
    for (const auto& [scene, art] : art_) {
        for (const auto& [sprite, step] : art) {
            out << "art " << scene << ' ' << step << ' ' << sprite << '\n';
        }
    }
    for (const auto& [scene, texts] : texts_) {
        for (const TextLook& look : texts) {
            out << "text " << scene << ' ' << look.size << ' ' << look.align << ' ' << std::hex
                << look.ink << std::dec << ' ' << look.outline << ' ' << Escaped(look.text) << '\n';
        }
    }
    return out.str();
}

void Renderer::StorePlan() const {
    const std::string text = PlanText();
    planDisk_.Store(kPlanEntry,
                    std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void Renderer::SetSurveying(bool on) {
    surveying_ = on;
    // A survey starts from nothing known, neither learnt nor shipped.
    planLoaded_ = planLoaded_ || on;
}

TTF_Font* Renderer::Font(int pixels) {
    if (fontBroken_) {
        return nullptr;
    }
    if (auto it = fonts_.find(pixels); it != fonts_.end()) {
        return it->second;
    }
    TTF_Font* font = TTF_OpenFont(fontFile_.c_str(), pixels);
    if (font == nullptr) {
        log_.Line("cannot open font " + fontFile_ + " (" + TTF_GetError() + "); text is not drawn");
        fontBroken_ = true;
        return nullptr;
    }
    fonts_.emplace(pixels, font);
    return font;
}

std::string Renderer::TextKey(const std::string& text, int size, platform::TextAlign align,
                              SDL_Color ink, int outlinePixels) {
    return "txt\x1f" + text + "\x1f" + std::to_string(size) + "\x1f" +
           std::to_string(static_cast<int>(align)) + "\x1f" +
           std::to_string((ink.r << 16) | (ink.g << 8) | ink.b) + "\x1f" +
           std::to_string(outlinePixels);
}

Renderer::CachedTexture* Renderer::TextTexture(const std::string& text, int size,
                                               platform::TextAlign align, SDL_Color ink,
                                               int outlinePixels) {
    std::string key = TextKey(text, size, align, ink, outlinePixels);
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        TTF_Font* font = Font(size);
        if (font == nullptr) {
            return nullptr;
        }
        TTF_SetFontWrappedAlign(font, align == platform::TextAlign::Left ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == platform::TextAlign::Right
                                          ? TTF_WRAPPED_ALIGN_RIGHT
                                          : TTF_WRAPPED_ALIGN_CENTER);
        TTF_SetFontOutline(font, outlinePixels);
        // A wrap length of 0 breaks lines only at "\n".
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), ink, 0);
        TTF_SetFontOutline(font, 0);
        SDL_Texture* texture =
            surface != nullptr ? SDL_CreateTextureFromSurface(sdl_, surface) : nullptr;
        SDL_FreeSurface(surface);
        if (texture == nullptr) {
            WarnOnce("text:" + text.substr(0, 32),
                     std::string("could not draw text (") + SDL_GetError() + ")");
            return nullptr;
        }
        int w = 0;
        int h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        madeWhileDrawing_ += preparing_ ? 0 : 1;
        return Keep(std::move(key), texture, w, h);
    }
    it->second.lastUsed = frame_;
    return &it->second;
}

void Renderer::LearnText(TextLook look) {
    if (textsThisVisit_.contains(look)) {
        return;
    }
    textsThisVisit_.insert(look);
    std::deque<TextLook>& recent = texts_[drawingScene_];
    const auto known = std::find(recent.begin(), recent.end(), look);
    if (known != recent.end()) {
        std::rotate(recent.begin(), known, known + 1);
        return;
    }
    recent.push_front(std::move(look));
    if (recent.size() > kTextsPerScreen) {
        recent.pop_back();
    }
    planChanged_ = true;
}

void Renderer::DrawText(const std::string& text, float fontSize, Color color,
                        platform::TextAlign align, Rect rect, Color outline) {
    if (color.a <= 0) {
        return;
    }
    if (fingerprinting_) {
        MixText(text);
        MixAll(fontSize, color.r, color.g, color.b, color.a, align, rect.x, rect.y, rect.w, rect.h,
               outline.r, outline.g, outline.b, outline.a);
        return;
    }
    const float pixels = PixelScale();
    const int size = std::clamp(static_cast<int>(std::lround(fontSize * pixels)), 4, 512);
    const SDL_Color ink{Byte(color.r), Byte(color.g), Byte(color.b), 255};
    const int ring = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * 0.06f)));
    const SDL_Color edge{Byte(outline.r), Byte(outline.g), Byte(outline.b), 255};
    if (!drawingScene_.empty()) {
        const auto learn = [&](SDL_Color c, int around) {
            LearnText({text, size, static_cast<int>(align),
                       static_cast<std::uint32_t>((c.r << 16) | (c.g << 8) | c.b), around});
        };
        learn(ink, 0);
        if (outline.a > 0) {
            learn(edge, ring);
        }
    }
    if (surveying_) {
        return;
    }
    CachedTexture* cached = TextTexture(text, size, align, ink, 0);
    if (cached == nullptr) {
        return;
    }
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
        if (CachedTexture* around = TextTexture(text, size, align, edge, ring)) {
            const SDL_FRect dst = place(*around, static_cast<float>(ring) / pixels);
            SDL_SetTextureAlphaMod(around->texture, Byte(outline.a * color.a));
            SDL_RenderCopyF(sdl_, around->texture, nullptr, &dst);
        }
    }
    const SDL_FRect dst = place(*cached, 0);
    SDL_SetTextureAlphaMod(cached->texture, Byte(color.a));
    SDL_RenderCopyF(sdl_, cached->texture, nullptr, &dst);
}

void Renderer::DrawOverlay(const OverlayProvider& overlay, const OverlayLook& look) {
    FillRect({0, 0, kCanvasWidth, kCanvasHeight}, {0.02f, 0.02f, 0.04f, 0.9f});
    DrawText(overlay.OverlayTitle(), 56, {1, 1, 1, 1}, platform::TextAlign::Center,
             {0, 220, kCanvasWidth, 160});
    DrawButton("button", {0.85f, 0.25f, 0.25f, 1}, true, kOverlayCloseRect, 1, look.closeHovered,
               look.closePressed, look.closeFocused);
    Rect caption = kOverlayCloseRect;
    if (look.closePressed && look.closeHovered) {
        caption.y += kPressedDrop;
    }
    DrawText("Close", 32, {1, 1, 1, 1}, platform::TextAlign::Center, caption);
}

void Renderer::DrawNotice(const std::string& text, float alpha) {
    constexpr float kTop = kCanvasHeight - 84;
    FillRect({0, kTop, kCanvasWidth, kCanvasHeight - kTop}, {0.55f, 0.08f, 0.08f, 0.96f * alpha});
    const auto split = text.find('\n');
    DrawText(text.substr(0, split), 28, {1, 1, 1, alpha}, platform::TextAlign::Center,
             {16, kTop + 6, kCanvasWidth - 32, 36});
    if (split != std::string::npos) {
        DrawText(text.substr(split + 1), 20, {1, 0.92f, 0.85f, alpha}, platform::TextAlign::Center,
                 {16, kTop + 44, kCanvasWidth - 32, 30});
    }
}

Renderer::CachedTexture* Renderer::Keep(std::string key, SDL_Texture* texture, int width,
                                        int height, SDL_Rect ink) {
    if (ink.w <= 0 || ink.h <= 0) {
        ink = {0, 0, width, height};
    }
    CachedTexture cached{texture,
                         static_cast<float>(width),
                         static_cast<float>(height),
                         ink,
                         frame_,
                         static_cast<std::size_t>(ink.w) * static_cast<std::size_t>(ink.h) * 4};
    textureBytes_ += cached.bytes;
    return &textures_.insert_or_assign(std::move(key), cached).first->second;
}

void Renderer::Evict() {
    if (textureBytes_ <= kTextureBudgetBytes) {
        return;
    }
    std::vector<std::pair<std::uint64_t, std::string>> byAge;
    for (const auto& [key, cached] : textures_) {
        if (cached.lastUsed < frame_ && !cached.forNext) {
            byAge.emplace_back(cached.lastUsed, key);
        }
    }
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [unused, key] : byAge) {
        if (textureBytes_ <= kTextureBudgetBytes) {
            break;
        }
        auto it = textures_.find(key);
        textureBytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.texture);
        textures_.erase(it);
    }
}

void Renderer::ReleaseDrawnBefore(std::uint64_t frame) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.lastUsed < frame) {
            textureBytes_ -= it->second.bytes;
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace app
