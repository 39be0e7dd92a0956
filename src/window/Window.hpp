#pragma once

#include "input/Input.hpp"
#include "platform/Engine.hpp"
#include "render/Renderer.hpp"
#include "sound/SdlAudio.hpp"

#include <functional>
#include <optional>
#include <string>

namespace app {

// What the window needs of the game, handed in by the wiring: the input's, the renderer's and
// the mixer's names, when the match sting sounds, and the program setting the splash reads for
// how the player points (with its two values).
struct WindowHooks {
    InputNames input;
    RendererHooks renderer;
    SdlAudio::MixerNames mixer;
    // True on the one frame of a result screen on which the match sting sounds.
    std::function<bool(const platform::Engine&)> matchSting;
    std::string pointerSetting;
    std::string touchDevice;
    std::string mouseDevice;
};

// What the window is asked for on the command line, with the game's hooks.
struct WindowOptions {
    std::optional<bool> fullscreen; // empty: as last time
    std::string font;               // empty: found through fontconfig
    std::string screenshot;         // the file the last frame goes to; empty: play
    int frames = 0;                 // frames before the screenshot
    WindowHooks hooks;
};

// The window's size (in screen coordinates, as when last windowed) and whether it is fullscreen.
struct WindowState {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
};

// The state kept under "WindowWidth", "WindowHeight", "WindowFullscreen"; --fullscreen or
// --windowed overrides the kept flag. Missing or absurd sizes fall back to 1280 x 720.
WindowState LoadWindowState(const platform::Preferences& preferences, const WindowOptions& options);
void SaveWindowState(platform::Preferences& preferences, const WindowState& state);

// The windowed size shrunk to fit a display's usable area (its size without panels and docks),
// at 16:9, when it does not fit as it is; a size that fits is kept.
WindowState FitToDisplay(WindowState state, int usableWidth, int usableHeight);

// The preference that keeps music and effects playing while the window is minimised or has lost
// the focus (1); by default they pause until the player comes back.
inline constexpr const char* kBackgroundSoundKey = "SoundInBackground";

// The kept fullscreen flag, which the window also follows while it runs: a setting that changes
// it switches the window, and F11 writes it back.
inline constexpr const char* kFullscreenKey = "WindowFullscreen";

// Plays the game in an SDL2 window until it is closed; returns the process exit code. The audio
// service is replaced by SDL2_mixer sound when a device opens; an ad service that is also an
// OverlayProvider gets its overlay drawn. beforeFrame runs before every displayed frame. With
// options.screenshot it runs options.frames frames of 1/60 s, saves the last one as PNG and
// returns. Without a display it says so in one line and returns 1.
int RunWindowed(const WindowOptions& options, platform::SceneTable scenes,
                platform::EngineServices services,
                const std::function<void(platform::Engine&)>& beforeFrame = {});

} // namespace app
