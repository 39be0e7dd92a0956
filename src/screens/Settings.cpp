/*
 * Runs the settings rows: two volume sliders that work through the Sound service in decibels, and
 * four switches kept in the preferences as floats, where 0 is off and anything else is on. Each
 * press works out the new value from the stored one, writes it and calls Show, which redraws every
 * row. Show reads the volumes from the preferences, so it relies on Sound's setters writing the
 * same keys.
 */
#include "screens/Settings.hpp"

#include "audio/Sound.hpp"
#include "platform/Engine.hpp"
#include "platform/Error.hpp"
#include "screens/Options.hpp"

#include <algorithm>
#include <cmath>

namespace rps {

namespace {

constexpr platform::Color kLit{1, 0.9f, 0, 1};
constexpr platform::Color kUnlit{0.2f, 0.24f, 0.45f, 1};

void ShowSlider(VolumeSlider& slider, int step) {
    for (int i = 0; i < kVolumeSteps; ++i) {
        slider.segments[static_cast<std::size_t>(i)]->color = i < step ? kLit : kUnlit;
    }
}

} // namespace

int VolumeStepOf(float decibels) {
    if (decibels <= Options::kMuted) {
        return 0;
    }
    // Steps are even in amplitude, not in decibels. With ten steps, for example, -6 dB is an
    // amplitude of about 0.5 and gives step 5, while -60 dB is 0.001, rounds to 0 and is raised to
    // 1.
    const double amplitude = std::pow(10.0, static_cast<double>(decibels) / 20.0);
    // Any level above the mute level is audible, as the menu's switches say: never step 0.
    return std::clamp(static_cast<int>(std::lround(amplitude * kVolumeSteps)), 1, kVolumeSteps);
}

// The inverse of VolumeStepOf, whose rounding absorbs the float error, so a step survives the trip
// to decibels and back. Step 0 needs its own case because the logarithm of 0 is minus infinity.
float DecibelsOf(int step) {
    if (step <= 0) {
        return Options::kMuted;
    }
    const double share = static_cast<double>(std::min(step, kVolumeSteps)) / kVolumeSteps;
    return static_cast<float>(20.0 * std::log10(share));
}

bool Settings::IsOn(const platform::Engine& engine, const char* key) {
    return engine.preferences().GetFloat(key) != 0;
}

void Settings::Show() {
    // Made in a running frame, the controller is enabled before its rows are wired to it.
    if (!FullscreenText || !SecretKeysText || !effects.segments.back() || !music.segments.back()) {
        return;
    }
    // The check above samples only some of the references, so the remaining segments and the other
    // two texts must be wired by the time those are.
    const auto& prefs = engine().preferences();
    ShowSlider(effects, VolumeStepOf(prefs.GetFloat(Sound::kSfxKey)));
    ShowSlider(music, VolumeStepOf(prefs.GetFloat(Sound::kMusicKey)));
    FullscreenText->text = IsOn(engine(), setting::kFullscreen) ? "ON" : "OFF";
    ReducedMotionText->text = IsOn(engine(), setting::kReducedMotion) ? "ON" : "OFF";
    QuickResultText->text = IsOn(engine(), setting::kQuickResult) ? "QUICK" : "NORMAL";
    SecretKeysText->text = IsOn(engine(), setting::kSecretKeys) ? "SECRET KEYS" : "TAKE TURNS";
}

void Settings::EffectsDown() {
    Sound& sound = *engine().Service<Sound>();
    sound.SetSFX(DecibelsOf(std::max(VolumeStepOf(sound.GetSFX()) - 1, 0)));
    sound.UI2->Play();
    Show();
}

void Settings::EffectsUp() {
    Sound& sound = *engine().Service<Sound>();
    // A level between two steps is first rounded to the nearest one, then moved; at the top step
    // the press stores full level again.
    sound.SetSFX(DecibelsOf(std::min(VolumeStepOf(sound.GetSFX()) + 1, kVolumeSteps)));
    sound.UI2->Play();
    Show();
}

void Settings::MusicDown() {
    Sound& sound = *engine().Service<Sound>();
    sound.SetMusic(DecibelsOf(std::max(VolumeStepOf(sound.GetMusic()) - 1, 0)));
    Show();
}

void Settings::MusicUp() {
    Sound& sound = *engine().Service<Sound>();
    sound.SetMusic(DecibelsOf(std::min(VolumeStepOf(sound.GetMusic()) + 1, kVolumeSteps)));
    Show();
}

void Settings::ToggleFullscreen() {
    Toggle(setting::kFullscreen);
}

void Settings::ToggleReducedMotion() {
    Toggle(setting::kReducedMotion);
}

void Settings::ToggleQuickResult() {
    Toggle(setting::kQuickResult);
}

void Settings::ToggleSecretKeys() {
    Toggle(setting::kSecretKeys);
}

void Settings::Toggle(const char* key) {
    // Written before Show, which reads the value back from the preferences.
    engine().preferences().SetFloat(key, IsOn(engine(), key) ? 0.0f : 1.0f);
    Save();
    engine().Service<Sound>()->UI2->Play();
    Show();
}

// A platform error stops here, so Toggle still goes on to play its click and redraw the rows.
void Settings::Save() {
    try {
        engine().preferences().Save();
    } catch (const platform::Error& e) {
        engine().log().Once(std::string("error: ") + e.what() +
                            "; the setting holds until the game closes; the game goes on");
    }
}

} // namespace rps
