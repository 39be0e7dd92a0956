#pragma once

#include "platform/Preferences.hpp"

namespace app {

struct WindowOptions;

// The smallest window, in screen coordinates: half the canvas, where the smallest text (24
// pixels on the canvas) is still 12 on the screen.
inline constexpr int kMinWidth = 640;
inline constexpr int kMinHeight = 360;

// The kept fullscreen flag, which the window also follows while it runs: a setting that changes
// it switches the window, and F11 writes it back.
inline constexpr const char* kFullscreenKey = "WindowFullscreen";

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

} // namespace app
