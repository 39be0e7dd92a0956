#include "window/Window.hpp"

#include "input/Input.hpp"
#include "look/Overlay.hpp"
#include "platform/StartupTimes.hpp"
#include "render/Assets.hpp"
#include "render/FirstScreenArt.hpp"
#include "render/RasterCache.hpp"
#include "render/Renderer.hpp"
#include "render/WarmUp.hpp"
#include "sound/SdlAudio.hpp"
#include "window/FrameLoop.hpp"
#include "window/Screenshot.hpp"
#include "window/SdlHandles.hpp"
#include "window/StartFailure.hpp"

#include <SDL2/SDL.h>
#include <algorithm>
#include <memory>
#include <string>

namespace app {

namespace {

// SDL is started once per RunWindowed and stopped on every way out.
struct SdlSession {
    SdlSession() = default;
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    ~SdlSession() { SDL_Quit(); }
};

void NoDisplay(platform::Log& log, bool screenshot) {
    const std::string line = std::string("no display available (") + SDL_GetError() +
                             "); run with --headless --script FILE to play without a window";
    log.Line(line);
    ShowStartFailure("rps-duel: " + line, screenshot);
}

} // namespace

int RunWindowed(const WindowOptions& options, platform::SceneTable scenes,
                platform::EngineServices services,
                const std::function<void(platform::Engine&)>& beforeFrame) {
    if (!services.log) {
        services.log = std::make_unique<platform::Log>();
    }
    platform::Log& log = *services.log;
    const bool screenshot = !options.screenshot.empty();

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    // With no display SDL would fall back to drawing in memory, where a player sees nothing;
    // that is only wanted for screenshots or when a driver is asked for by name.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool driverAsked = asked != nullptr && *asked != '\0';
    if (!screenshot && !driverAsked) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland,kmsdrm");
    }
    // Desktops match the window to its launcher, and so to its name and icon, by this class;
    // one the player set is kept.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", RPS_APP_ID, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", RPS_APP_ID, 0);
    SdlSession session;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        NoDisplay(log, screenshot);
        return 1;
    }
    platform::startup::Step("SDL_Init video, events");

    // The splash invites what the player can do: tap a touch screen, or click or press a key.
    if (const WindowHooks& hooks = options.hooks; !hooks.pointerSetting.empty()) {
        services.settings[hooks.pointerSetting] =
            SDL_GetNumTouchDevices() > 0 ? hooks.touchDevice : hooks.mouseDevice;
    }

    SdlAudio* sound = nullptr;
    if (auto audio = SdlAudio::Open(log, DefaultCacheDir(), SdlAudio::Making::AfterFirstFrame)) {
        sound = audio.get();
        services.audio = std::move(audio);
    }
    platform::startup::Step("audio device begun");
    const std::string firstScene = scenes.firstScene;
    auto* overlay = dynamic_cast<OverlayProvider*>(services.ads.get());
    platform::Engine engine(std::move(scenes), std::move(services));
    WindowState state = LoadWindowState(engine.preferences(), options);
    // A first window, or one remembered from a larger screen, must not hang off this one.
    if (SDL_Rect usable{}; SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        state = FitToDisplay(state, usable.w, usable.h);
    }
    platform::startup::Step("engine, window state");

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= screenshot ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (state.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    WindowPtr window(SDL_CreateWindow("RPS Duel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      state.width, state.height, flags));
    if (!window) {
        NoDisplay(log, screenshot);
        return 1;
    }
    SDL_SetWindowMinimumSize(window.get(), kMinWidth, kMinHeight);
    platform::startup::Step("window");
    // A screenshot is drawn at the canvas's own size whatever the window's.
    float scale = 1;
    if (!screenshot) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSizeInPixels(window.get(), &w, &h);
        scale = std::max(std::min(static_cast<float>(w) / platform::kCanvasWidth,
                                  static_cast<float>(h) / platform::kCanvasHeight),
                         0.25f);
    }
    RendererPtr sdl(SDL_CreateRenderer(window.get(), -1,
                                       SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                           SDL_RENDERER_TARGETTEXTURE));
    if (!sdl) {
        sdl.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!sdl) {
        NoDisplay(log, screenshot);
        return 1;
    }
    platform::startup::Step("renderer");
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl.get(), &info);
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_RenderSetLogicalSize(sdl.get(), static_cast<int>(platform::kCanvasWidth),
                             static_cast<int>(platform::kCanvasHeight));

    // A screenshot is taken from a canvas-sized target, whatever the window's size and density.
    TexturePtr canvas;
    if (screenshot) {
        canvas.reset(SDL_CreateTexture(sdl.get(), kCanvasFormat, SDL_TEXTUREACCESS_TARGET,
                                       static_cast<int>(platform::kCanvasWidth),
                                       static_cast<int>(platform::kCanvasHeight)));
        if (!canvas || SDL_SetRenderTarget(sdl.get(), canvas.get()) != 0) {
            log.Line("cannot take screenshot " + options.screenshot + " (" + SDL_GetError() + ")");
            return 1;
        }
    }

    platform::startup::Step("renderer's set-up");
    // The first screen's art is made ready on a thread of its own while Mesa builds the first
    // frame's drawing routine here: at a first launch both take tens of milliseconds, and the
    // renderer's start, before them, then has the cores to itself.
    FirstScreenArt firstArt(AssetsDir(), DefaultCacheDir(), firstScene, scale);
    WarmUp::BeforeFirstFrame(sdl.get());
    platform::startup::Step("first frame's drawing routine built");
    Renderer renderer(sdl.get(), log, AssetsDir(), options.font, DefaultCacheDir());
    renderer.SetHooks(options.hooks.renderer);
    Input input(options.hooks.input);
    platform::startup::Step("renderer's parts, fonts, input");
    engine.Start();
    platform::startup::Step("engine start, first scene built");

    firstArt.Wait();
    renderer.AdoptMapped(firstArt.TakeMapped());
    platform::startup::Step("first screen's art waited for");
    FrameLoop loop{options,  window.get(), sdl.get(), vsync,       engine, state, input,
                   renderer, sound,        overlay,   beforeFrame, log,    {}};
    loop.soundInBackground = engine.preferences().GetFloat(kBackgroundSoundKey) != 0;
    // What this launch is, --fullscreen or --windowed included, for the settings to show.
    engine.preferences().SetFloat(kFullscreenKey, state.fullscreen ? 1.0f : 0.0f);
    const int exitCode = loop.Run();
    SaveWindowState(engine.preferences(), state);
    engine.End();
    return exitCode;
}

} // namespace app
