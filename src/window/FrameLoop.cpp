#include "window/FrameLoop.hpp"

#include "input/DisplayedFrame.hpp"
#include "platform/StartupTimes.hpp"
#include "window/FirstFrame.hpp"
#include "window/Icon.hpp"
#include "window/PresentTimes.hpp"
#include "window/Screenshot.hpp"

#include <algorithm>
#include <string>

namespace app {

namespace {

constexpr float kFixedStep = 1.0f / 60;
// A stalled frame (a dragged window, a debugger) counts as this much game time at most.
constexpr float kLongestStep = 0.1f;
constexpr double kFrameCapSeconds = 1.0 / 60;
// Frames that took less than this make the next screens' art ready until it is reached.
constexpr double kPrepareSeconds = 0.008;
// ... and none of it runs on past this much of it, leaving the rest for the system's work.
constexpr double kPreparedBy = 0.0135;

} // namespace

bool FrameLoop::HandleEvents() {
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
            input.Handle(event, engine, overlay);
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

void FrameLoop::FollowWindow(Uint8 what) {
    if (what == SDL_WINDOWEVENT_MINIMIZED || what == SDL_WINDOWEVENT_RESTORED ||
        what == SDL_WINDOWEVENT_MAXIMIZED) {
        minimised = what == SDL_WINDOWEVENT_MINIMIZED;
    } else if (what == SDL_WINDOWEVENT_FOCUS_LOST || what == SDL_WINDOWEVENT_FOCUS_GAINED) {
        unfocused = what == SDL_WINDOWEVENT_FOCUS_LOST;
    }
    FollowSound();
}

void FrameLoop::FollowSound() {
    const bool goesOn = options.hooks.goesOnWhileAway && options.hooks.goesOnWhileAway(engine);
    if (sound != nullptr && !soundInBackground) {
        sound->SetInBackground((minimised || unfocused) && !goesOn);
    }
}

void FrameLoop::ToggleFullscreen() {
    SetFullscreen(!state.fullscreen);
}

void FrameLoop::SetFullscreen(bool wanted) {
    if (SDL_SetWindowFullscreen(window, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        state.fullscreen = wanted;
    } else {
        log.Line(std::string("cannot switch fullscreen (") + SDL_GetError() + ")");
    }
    // The setting tells what the window is, also after a switch that failed, which is then not
    // tried again every frame.
    engine.preferences().SetFloat(kFullscreenKey, state.fullscreen ? 1.0f : 0.0f);
}

void FrameLoop::FollowFullscreenSetting() {
    const bool wanted = engine.preferences().GetFloat(kFullscreenKey) != 0;
    if (wanted != state.fullscreen && options.screenshot.empty()) {
        SetFullscreen(wanted);
    }
}

void FrameLoop::AfterFirstFrame() {
    if (firstFrameShown) {
        return;
    }
    firstFrameShown = true;
    SetIcon(window, log);
    if (sound != nullptr) {
        sound->StartMaking();
    }
    // Controllers already plugged in are announced by the start, as those plugged in later
    // are, so the input opens them on the next frame's events. Without controller support the
    // game is still playable by mouse and keyboard. After the sound: SDL's start of a subsystem
    // is not to run beside another's.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int FrameLoop::Run() {
    const bool screenshot = !options.screenshot.empty();
    const auto ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    int framesLeft = std::max(options.frames, 1);
    for (long long frame = 0;; ++frame) {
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
        noticeLeft -= dt;
        platform::startup::Step("events");
        RunDisplayedFrame(engine, input, dt);
        platform::startup::Step("engine frame");
        FollowFullscreenSetting();
        if (sound != nullptr) {
            sound->ApplyMixer(engine, options.hooks.mixer);
        }
        if (engine.quitRequested()) {
            return 0;
        }
        if (minimised || unfocused) {
            FollowSound();
            if (options.hooks.whileAway) {
                options.hooks.whileAway(engine);
            }
        }
        if (options.hooks.matchSting && options.hooks.matchSting(engine) && sound != nullptr) {
            sound->PlayOwn(kMatchSting);
        }

        const auto drawFrame = [this] {
            renderer.Draw(engine, input.buttons());
            if (overlay != nullptr && overlay->OverlayShowing()) {
                renderer.DrawOverlay(*overlay, input.overlayLook());
            }
            if (!options.notice.empty() && noticeLeft > 0) {
                renderer.DrawNotice(options.notice, std::min(noticeLeft / kNoticeFade, 1.0f));
            }
        };
        if (screenshot) {
            // A screenshot keeps only its last frame, and nothing drawn carries over from
            // one frame to the next, so the frames before it are not drawn.
            if (--framesLeft == 0) {
                drawFrame();
                const bool saved = SaveCanvas(sdl, options.screenshot, log);
                AfterFirstFrame();
                return saved ? 0 : 1;
            }
            AfterFirstFrame();
            continue;
        }
        // A frame that would look the same as the one shown is not drawn again.
        const std::uint64_t look = renderer.Fingerprint(drawFrame);
        platform::startup::Step("fingerprint");
        const bool drawn = redraw || look != shown || renderer.WarmingUp();
        if (drawn) {
            drawFrame();
            platform::startup::Step("drawing the frame");
            SDL_RenderPresent(sdl);
            platform::startup::Step("present");
            platform::startup::Report();
            ReportFirstFrame();
            ReportPresent(frame);
            AfterFirstFrame();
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
        if (!drawn || !vsync || (windowFlags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) {
            const double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / ticksPerSecond;
            if (spent < kFrameCapSeconds) {
                SDL_WaitEventTimeout(nullptr, static_cast<int>((kFrameCapSeconds - spent) * 1000));
            }
        }
    }
}

} // namespace app
