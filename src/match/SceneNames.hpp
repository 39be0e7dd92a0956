#pragma once

// The names the game's scenes are loaded by. The first scene, which is never loaded by name,
// is content::kFirstScene.
namespace rps::scene {

inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kPlayerOneTurn = "PlayerOneTurn";
inline constexpr const char* kPlayerTwoTurn = "PlayerTwoTurn";
inline constexpr const char* kResult = "ResultScene";
inline constexpr const char* kStats = "Stats";
inline constexpr const char* kCredits = "Credits";
inline constexpr const char* kOnline = "Online";
inline constexpr const char* kSettings = "Settings";

} // namespace rps::scene
