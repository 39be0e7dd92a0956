#include "window/Window.hpp"

#include "input/DisplayedFrame.hpp"
#include "input/Input.hpp"
#include "look/Overlay.hpp"
#include "render/Assets.hpp"
#include "render/Png.hpp"
#include "render/RasterCache.hpp"
#include "render/Renderer.hpp"
#include "sound/SdlAudio.hpp"
#include "window/FirstFrame.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

namespace app {

namespace {

constexpr int kMinWidth = 320;
constexpr int kMinHeight = 180;
constexpr int kMaxSide = 16384;
constexpr float kFixedStep = 1.0f / 60;
// A stalled frame (a dragged window, a debugger) counts as this much game time at most.
constexpr float kLongestStep = 0.1f;
constexpr double kFrameCapSeconds = 1.0 / 60;
// Frames that took less than this make the next screens' art ready until it is reached.
constexpr double kPrepareSeconds = 0.008;
// ... and none of it runs on past this much of it, leaving the rest for the system's work.
constexpr double kPreparedBy = 0.0135;
// The screenshot's canvas: B, G, R, A bytes in memory, as the renderer keeps its targets.
constexpr Uint32 kCanvasFormat = SDL_PIXELFORMAT_BGRA32;
constexpr int kReadBackRows = 90;

// SDL is started once per RunWindowed and stopped on every way out.
struct SdlSession {
    SdlSession() = default;
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    ~SdlSession() { SDL_Quit(); }
};

template <class T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using WindowPtr = std::unique_ptr<SDL_Window, Deleter<SDL_Window, SDL_DestroyWindow>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, Deleter<SDL_Renderer, SDL_DestroyRenderer>>;
using TexturePtr = std::unique_ptr<SDL_Texture, Deleter<SDL_Texture, SDL_DestroyTexture>>;
using SurfacePtr = std::unique_ptr<SDL_Surface, Deleter<SDL_Surface, SDL_FreeSurface>>;

void NoDisplay(platform::Log& log) {
    log.Line(std::string("no display available (") + SDL_GetError() +
             "); run with --headless --script FILE to play without a window");
}

void SetIcon(SDL_Window* window, platform::Log& log) {
    constexpr int kIconSide = 64;
    const std::string file = (AssetsDir() / "icon.svg").string();
    std::string svg;
    if (std::ifstream in(file, std::ios::binary); in) {
        svg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Kept with the other art, so a later launch does not rasterise it again.
    const RasterCache disk(DefaultCacheDir());
    RasterPart part;
    SurfacePtr icon(svg.empty() ? nullptr : disk.Load(svg, kIconSide, kIconSide, part));
    // Kept whole: the window wants the icon's full square.
    if (icon && (part.ink.w != kIconSide || part.ink.h != kIconSide)) {
        icon.reset();
    }
    if (!icon && !svg.empty()) {
        SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
        icon.reset(IMG_LoadSizedSVG_RW(rw, kIconSide, kIconSide));
        SDL_RWclose(rw);
        if (icon) {
            disk.Store(svg, *icon);
        }
    }
    if (!icon) {
        log.Line((svg.empty() ? "missing picture " + file + " (cannot open it)"
                              : "damaged picture " + file + " (" + SDL_GetError() + ")") +
                 "; the window has no icon");
        return;
    }
    SDL_SetWindowIcon(window, icon.get());
}

bool SaveCanvas(SDL_Renderer* renderer, const std::string& file, platform::Log& log) {
    // Read back in the canvas's own layout: the renderer then only copies the rows, where
    // asking for another would convert every pixel; the PNG writer takes them as they are.
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(platform::kCanvasWidth),
                                                   static_cast<int>(platform::kCanvasHeight), 32,
                                                   kCanvasFormat));
    if (!shot) {
        log.Line("cannot write screenshot " + file + " (" + SDL_GetError() + ")");
        return false;
    }
    // In bands: the renderer reads each into a buffer of its own before copying it out, and a
    // whole canvas of that would be megabytes more at the launch's peak.
    for (int top = 0; top < shot->h; top += kReadBackRows) {
        const SDL_Rect band{0, top, shot->w, std::min(kReadBackRows, shot->h - top)};
        if (SDL_RenderReadPixels(renderer, &band, kCanvasFormat,
                                 static_cast<Uint8*>(shot->pixels) +
                                     static_cast<std::ptrdiff_t>(top) * shot->pitch,
                                 shot->pitch) != 0) {
            log.Line("cannot write screenshot " + file + " (" + SDL_GetError() + ")");
            return false;
        }
    }
    ReportFirstFrame();
    if (!SavePngFast(*shot, file)) {
        log.Line("cannot write screenshot " + file + " (" + SDL_GetError() + ")");
        return false;
    }
    return true;
}

// The window's event and frame loop: events first (quitting, resizing, minimising, the focus and
// the fullscreen keys are the window's own; the rest go to the input), then one displayed frame
// (one engine frame, or four while the result screen is sped up), the mixer's volumes, the
// drawing and the frame pacing. Runs until the window is closed, the game quits or the
// screenshot is taken; returns the exit code.
struct FrameLoop {
    const WindowOptions& options;
    SDL_Window* window;
    SDL_Renderer* sdl;
    bool vsync;
    platform::Engine& engine;
    WindowState& state;
    Input& input;
    Renderer& renderer;
    SdlAudio* sound;
    OverlayProvider* overlay;
    const std::function<void(platform::Engine&)>& beforeFrame;
    platform::Log& log;
    // Sound goes on while the player is away from the window (the SoundInBackground setting).
    bool soundInBackground = false;
    bool minimised = false;
    bool unfocused = false;
    // What the window shows; the window system asks for a redraw when it lost the picture
    // (exposed, resized, restored).
    std::uint64_t shown = 0;
    bool redraw = true;

    // Hands on the pending events; false once the player closed the window.
    bool HandleEvents() {
        SDL_Event event;
        bool running = true;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) {
                running = false;
                continue;
            }
            if (event.type == SDL_WINDOWEVENT) {
                redraw = true;
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !state.fullscreen) {
                    state.width = event.window.data1;
                    state.height = event.window.data2;
                }
                FollowWindow(event.window.event);
                continue;
            }
            if (event.type == SDL_KEYDOWN && event.key.repeat == 0 &&
                (event.key.keysym.sym == SDLK_F11 ||
                 ((event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) &&
                  (event.key.keysym.mod & KMOD_ALT) != 0))) {
                ToggleFullscreen();
                continue;
            }
            input.Handle(event, engine, overlay);
        }
        return running;
    }

    // Away from the window the sound pauses; the game's timers go on as they are.
    void FollowWindow(Uint8 what) {
        if (what == SDL_WINDOWEVENT_MINIMIZED || what == SDL_WINDOWEVENT_RESTORED ||
            what == SDL_WINDOWEVENT_MAXIMIZED) {
            minimised = what == SDL_WINDOWEVENT_MINIMIZED;
        } else if (what == SDL_WINDOWEVENT_FOCUS_LOST || what == SDL_WINDOWEVENT_FOCUS_GAINED) {
            unfocused = what == SDL_WINDOWEVENT_FOCUS_LOST;
        }
        if (sound != nullptr && !soundInBackground) {
            sound->SetInBackground(minimised || unfocused);
        }
    }

    void ToggleFullscreen() { SetFullscreen(!state.fullscreen); }

    void SetFullscreen(bool wanted) {
        if (SDL_SetWindowFullscreen(window, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
            state.fullscreen = wanted;
        } else {
            log.Line(std::string("cannot switch fullscreen (") + SDL_GetError() + ")");
        }
        // The setting tells what the window is, also after a switch that failed, which is then
        // not tried again every frame.
        engine.preferences().SetFloat(kFullscreenKey, state.fullscreen ? 1.0f : 0.0f);
    }

    // A settings screen switches fullscreen through the kept flag.
    void FollowFullscreenSetting() {
        const bool wanted = engine.preferences().GetFloat(kFullscreenKey) != 0;
        if (wanted != state.fullscreen && options.screenshot.empty()) {
            SetFullscreen(wanted);
        }
    }

    int Run() {
        const bool screenshot = !options.screenshot.empty();
        const auto ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        int framesLeft = std::max(options.frames, 1);
        for (;;) {
            const Uint64 frameStart = SDL_GetPerformanceCounter();
            if (!HandleEvents()) {
                return 0;
            }
            if (beforeFrame) {
                beforeFrame(engine);
            }
            const Uint64 now = SDL_GetPerformanceCounter();
            const float dt =
                screenshot
                    ? kFixedStep
                    : std::min(static_cast<float>(static_cast<double>(now - last) / ticksPerSecond),
                               kLongestStep);
            last = now;
            RunDisplayedFrame(engine, input, dt);
            FollowFullscreenSetting();
            if (sound != nullptr) {
                sound->ApplyMixer(engine, options.hooks.mixer);
            }
            if (engine.quitRequested()) {
                return 0;
            }
            if (options.hooks.matchSting && options.hooks.matchSting(engine) && sound != nullptr) {
                sound->PlayOwn(kMatchSting);
            }

            const auto drawFrame = [this] {
                renderer.Draw(engine, input.buttons());
                if (overlay != nullptr && overlay->OverlayShowing()) {
                    renderer.DrawOverlay(*overlay, input.overlayLook());
                }
            };
            if (screenshot) {
                // A screenshot keeps only its last frame, and nothing drawn carries over from
                // one frame to the next, so the frames before it are not drawn.
                if (--framesLeft == 0) {
                    drawFrame();
                    return SaveCanvas(sdl, options.screenshot, log) ? 0 : 1;
                }
                continue;
            }
            // A frame that would look the same as the one shown is not drawn again.
            const std::uint64_t look = renderer.Fingerprint(drawFrame);
            const bool drawn = redraw || look != shown || renderer.WarmingUp();
            if (drawn) {
                drawFrame();
                SDL_RenderPresent(sdl);
                ReportFirstFrame();
                shown = look;
                redraw = false;
            }

            // What is left of the frame goes to making the next screens' art ready, one
            // picture at a time, so that entering them draws from the cache.
            // Each step is taken only when it would end the frame in time.
            for (;;) {
                const double spent =
                    static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / ticksPerSecond;
                if (spent >= kPrepareSeconds || !renderer.PrepareNext(kPreparedBy - spent)) {
                    break;
                }
            }

            // A still screen, no vsync, or a hidden window whose presents do not wait: the loop
            // waits for input until the next frame is due, so the engine's timers keep their
            // rate while the core stays idle.
            const Uint32 windowFlags = SDL_GetWindowFlags(window);
            if (!drawn || !vsync ||
                (windowFlags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) {
                const double spent =
                    static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / ticksPerSecond;
                if (spent < kFrameCapSeconds) {
                    SDL_WaitEventTimeout(nullptr,
                                         static_cast<int>((kFrameCapSeconds - spent) * 1000));
                }
            }
        }
    }
};

} // namespace

WindowState FitToDisplay(WindowState state, int usableWidth, int usableHeight) {
    if (usableWidth <= 0 || usableHeight <= 0 ||
        (state.width <= usableWidth && state.height <= usableHeight)) {
        return state;
    }
    const int width = std::max(std::min(usableWidth, usableHeight * 16 / 9), kMinWidth);
    state.width = width;
    state.height = std::max(width * 9 / 16, kMinHeight);
    return state;
}

WindowState LoadWindowState(const platform::Preferences& preferences,
                            const WindowOptions& options) {
    WindowState state;
    const auto side = [&](const char* key, int fallback, int least) {
        if (!preferences.HasKey(key)) {
            return fallback;
        }
        const float value = preferences.GetFloat(key);
        if (!(value >= static_cast<float>(least) && value <= static_cast<float>(kMaxSide))) {
            return fallback;
        }
        return static_cast<int>(value);
    };
    state.width = side("WindowWidth", state.width, kMinWidth);
    state.height = side("WindowHeight", state.height, kMinHeight);
    state.fullscreen = options.fullscreen.value_or(preferences.GetFloat(kFullscreenKey) != 0);
    return state;
}

void SaveWindowState(platform::Preferences& preferences, const WindowState& state) {
    preferences.SetFloat("WindowWidth", static_cast<float>(state.width));
    preferences.SetFloat("WindowHeight", static_cast<float>(state.height));
    preferences.SetFloat(kFullscreenKey, state.fullscreen ? 1.0f : 0.0f);
}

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
        NoDisplay(log);
        return 1;
    }

    // Without controller support the game is still playable by mouse and keyboard.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

    // The splash invites what the player can do: tap a touch screen, or click or press a key.
    if (const WindowHooks& hooks = options.hooks; !hooks.pointerSetting.empty()) {
        services.settings[hooks.pointerSetting] =
            SDL_GetNumTouchDevices() > 0 ? hooks.touchDevice : hooks.mouseDevice;
    }

    SdlAudio* sound = nullptr;
    if (auto audio = SdlAudio::Open(log, DefaultCacheDir())) {
        sound = audio.get();
        services.audio = std::move(audio);
    }
    auto* overlay = dynamic_cast<OverlayProvider*>(services.ads.get());
    platform::Engine engine(std::move(scenes), std::move(services));
    WindowState state = LoadWindowState(engine.preferences(), options);
    // A first window, or one remembered from a larger screen, must not hang off this one.
    if (SDL_Rect usable{}; SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        state = FitToDisplay(state, usable.w, usable.h);
    }

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= screenshot ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (state.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    WindowPtr window(SDL_CreateWindow("RPS Duel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      state.width, state.height, flags));
    if (!window) {
        NoDisplay(log);
        return 1;
    }
    SDL_SetWindowMinimumSize(window.get(), kMinWidth, kMinHeight);
    RendererPtr sdl(SDL_CreateRenderer(window.get(), -1,
                                       SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                           SDL_RENDERER_TARGETTEXTURE));
    if (!sdl) {
        sdl.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!sdl) {
        NoDisplay(log);
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl.get(), &info);
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_RenderSetLogicalSize(sdl.get(), static_cast<int>(platform::kCanvasWidth),
                             static_cast<int>(platform::kCanvasHeight));
    SetIcon(window.get(), log);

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

    Renderer renderer(sdl.get(), log, AssetsDir(), options.font, DefaultCacheDir());
    renderer.SetHooks(options.hooks.renderer);
    Input input(options.hooks.input);
    engine.Start();

    FrameLoop loop{options,  window.get(), sdl.get(), vsync,       engine, state, input,
                   renderer, sound,        overlay,   beforeFrame, log,    {}};
    loop.soundInBackground = engine.preferences().GetFloat(kBackgroundSoundKey) != 0;
    // What this launch is, --fullscreen or --windowed included, for the settings to show.
    engine.preferences().SetFloat(kFullscreenKey, state.fullscreen ? 1.0f : 0.0f);
    const int exitCode = loop.Run();
    if (sound != nullptr) {
        sound->BeginClosing();
    }

    SaveWindowState(engine.preferences(), state);
    try {
        engine.preferences().Save();
    } catch (const std::exception& error) {
        log.Line(std::string("window size not kept: ") + error.what());
    }
    return exitCode;
}

} // namespace app
