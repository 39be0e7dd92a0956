#pragma once

#include "platform/Ref.hpp"
#include "platform/Widgets.hpp"

#include <array>
#include <string>

namespace rps {

// The player's settings beyond the menu's switches, each kept in the preferences store under its
// own key; a key never written reads as 0, the default.
namespace setting {
// 1: the result screen plays without the clash's flash and the camera's shake.
inline constexpr const char* kReducedMotion = "ReducedMotion";
// 1: the result screen plays at twice its speed (0, normal, is its own timeline).
inline constexpr const char* kQuickResult = "QuickResult";
// 1: a duo match on one keyboard, both players choosing at once with their own keys.
inline constexpr const char* kSecretKeys = "SecretKeys";
// The window's own key for fullscreen (1), which the window follows while it runs.
inline constexpr const char* kFullscreen = "WindowFullscreen";
} // namespace setting

// The volume sliders' steps: 0 is the mute level, kVolumeSteps full level.
inline constexpr int kVolumeSteps = 10;
// The step that shows a level in decibels: the nearest by loudness (amplitude); -80 is step 0.
int VolumeStepOf(float decibels);
// The level in decibels of a step: full level at the top, -80 (muted) at 0.
float DecibelsOf(int step);

// One slider of the settings screen: its bar's segments, lit up to the level.
struct VolumeSlider {
    std::array<platform::Ref<platform::Image>, kVolumeSteps> segments;
};

// The controller of the settings screen, which opens from the menu and over a paused match:
// the effects and music volumes as sliders (the same levels the menu's mute switches set),
// fullscreen, reduced motion, the result screen's speed and the duo's secret keys. Every change
// is stored and saved at once; the captions follow the store every frame, so a change made
// elsewhere (F11, a mute switch) shows.
class Settings : public platform::Component {
public:
    VolumeSlider effects;
    VolumeSlider music;
    platform::Ref<platform::Text> FullscreenText;
    platform::Ref<platform::Text> ReducedMotionText;
    platform::Ref<platform::Text> QuickResultText;
    platform::Ref<platform::Text> SecretKeysText;

    // Each slider a step down or up; the effects' step plays UI2 at the new level.
    void EffectsDown();
    void EffectsUp();
    void MusicDown();
    void MusicUp();
    // Each switch turned over; plays UI2.
    void ToggleFullscreen();
    void ToggleReducedMotion();
    void ToggleQuickResult();
    void ToggleSecretKeys();

    // True when the preference key holds a setting that is on.
    static bool IsOn(const platform::Engine& engine, const char* key);

protected:
    void OnEnable() override { Show(); }
    void OnFrame() override { Show(); }

private:
    void Show();
    void Toggle(const char* key);
    void Save();
};

} // namespace rps
