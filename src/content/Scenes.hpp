#pragma once

#include "platform/Engine.hpp"

namespace content {

// Every scene of the game by name, and the first scene, which is never loaded by name.
platform::SceneTable Scenes();

inline constexpr const char* kFirstScene = "Splash";

// The setting that names the pointing device the player has: kTouchDevice or kMouseDevice. The
// splash invites that device's input; without the setting it reads "TAP TO START".
inline constexpr const char* kPointerSetting = "pointer";
inline constexpr const char* kTouchDevice = "touch";
inline constexpr const char* kMouseDevice = "mouse";

// One builder per scene, each in its own file.
void BuildSplash(platform::Engine& engine);
void BuildMenu(platform::Engine& engine);
void BuildPlayerOneTurn(platform::Engine& engine);
void BuildPlayerTwoTurn(platform::Engine& engine);
void BuildResultScene(platform::Engine& engine);
void BuildStats(platform::Engine& engine);
void BuildCredits(platform::Engine& engine);
void BuildOnline(platform::Engine& engine);
void BuildSettings(platform::Engine& engine);
// Player one's turn of a duo match with secret keys: both players at once on one keyboard.
void BuildSecretTurn(platform::Engine& engine);
// The turn screens as an online duel plays them: both players at once.
void BuildOnlineTurn(platform::Engine& engine, bool second);

} // namespace content
