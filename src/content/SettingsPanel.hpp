#pragma once

#include "platform/Engine.hpp"
#include "screens/Settings.hpp"

namespace content {

// The settings' rows, a label on the left and its control on the right, under parent (nullptr:
// the scene's root), with their controller on an object of its own: the effects and music
// sliders ("EffectsDown", "EffectsUp", "MusicDown", "MusicUp"), then "Fullscreen",
// "ReducedMotion", "QuickResult" and "SecretKeys".
rps::Settings& MakeSettingsPanel(platform::Engine& engine, platform::Object* parent);

// The SETTINGS button of a paused match, under its RESUME, opening the settings over the
// screen; made the first time the match is paused, shown while it is (active false hides it).
void ShowPauseSettings(platform::Engine& engine, bool active);

} // namespace content
