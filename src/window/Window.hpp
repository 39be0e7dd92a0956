#pragma once

#include "input/Input.hpp"
#include "platform/Engine.hpp"
#include "render/Renderer.hpp"
#include "sound/SdlAudio.hpp"
#include "window/WindowState.hpp"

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
    // True while the game goes on without the player (online, the other player waiting): the
    // sound then stays on while the window is in the background.
    std::function<bool(const platform::Engine&)> goesOnWhileAway;
    // Called every frame while the window is in the background, to call the player back.
    std::function<void(platform::Engine&)> whileAway;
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
    // Shown over the game once, for its first kNoticeSeconds: something the player must know,
    // such as that nothing can be saved and why. Empty: nothing.
    std::string notice;
    WindowHooks hooks;
};

// How long the start-up notice shows, and the last part of it in which it fades.
inline constexpr float kNoticeSeconds = 12.0f;
inline constexpr float kNoticeFade = 1.0f;

// The preference that keeps music and effects playing while the window is minimised or has lost
// the focus (1); by default they pause until the player comes back.
inline constexpr const char* kBackgroundSoundKey = "SoundInBackground";

// Plays the game in an SDL2 window until it is closed; returns the process exit code. The audio
// service is replaced by SDL2_mixer sound when a device opens; an ad service that is also an
// OverlayProvider gets its overlay drawn. beforeFrame runs before every displayed frame. With
// options.screenshot it runs options.frames frames of 1/60 s, saves the last one as PNG and
// returns. Without a display it says so in one line and returns 1.
int RunWindowed(const WindowOptions& options, platform::SceneTable scenes,
                platform::EngineServices services,
                const std::function<void(platform::Engine&)>& beforeFrame = {});

} // namespace app
