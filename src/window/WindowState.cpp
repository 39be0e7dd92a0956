/*
 * Carries the window's size and fullscreen flag between the preferences and a WindowState:
 * RunWindowed loads it, fits it to the display and saves it after the frame loop.
 */
#include "window/WindowState.hpp"

#include "window/Window.hpp"

#include <algorithm>

namespace app {

namespace {

constexpr int kMaxSide = 16384;

} // namespace

WindowState FitToDisplay(WindowState state, int usableWidth, int usableHeight) {
    if (usableWidth <= 0 || usableHeight <= 0 ||
        (state.width <= usableWidth && state.height <= usableHeight)) {
        return state;
    }
    // On a usable 1920 x 600, a 1280 x 720 window becomes 600 * 16 / 9 = 1066 wide and 599 high.
    // The minimum size wins over a smaller display.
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
        // Negating the whole range test makes NaN fall back too, and keeps the cast below within
        // what an int holds.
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

} // namespace app
