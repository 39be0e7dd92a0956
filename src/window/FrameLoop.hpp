#pragma once

#include "input/Input.hpp"
#include "look/Overlay.hpp"
#include "platform/Engine.hpp"
#include "render/Renderer.hpp"
#include "sound/SdlAudio.hpp"
#include "window/Window.hpp"
#include "window/WindowState.hpp"

#include <SDL2/SDL.h>
#include <cstdint>
#include <functional>

namespace app {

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
    // Seconds the start-up notice (options.notice) stays over the game.
    float noticeLeft = kNoticeSeconds;

    // False until the first frame is shown: what the window needs only after it waits till then.
    bool firstFrameShown = false;

    // Hands on the pending events; false once the player closed the window.
    bool HandleEvents();
    // Away from the window the sound pauses (the input pauses a local match).
    void FollowWindow(Uint8 what);
    // The sound's pause while away, unless the game goes on without the player (online).
    void FollowSound();
    // F11 or Alt+Enter; a switch the system refuses is one line on the log.
    void ToggleFullscreen();
    // Switches, and keeps in the fullscreen setting what the window then is.
    void SetFullscreen(bool wanted);
    // A settings screen switches fullscreen through the kept flag.
    void FollowFullscreenSetting();
    // Once the first frame is shown (or, for a screenshot, passed): the window's icon, the
    // making of the sounds and the game controllers, which would otherwise hold up the first
    // frame.
    void AfterFirstFrame();
    // The loop itself, as above; returns the exit code.
    int Run();
};

} // namespace app
