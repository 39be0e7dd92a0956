#pragma once

#include "platform/Engine.hpp"
#include "screens/TurnHandler.hpp"

namespace content {

// What both turn screens have: the backdrop, the controller, the round label, the three hands
// pressing Turn1 (player one's screen) or Turn2 with 3, 2 and 1, the menu button and the pause
// controls. Each screen adds its prompts.
rps::TurnHandler& MakeTurnScreen(platform::Engine& engine, bool playerOne);

// What every local turn screen has beside its hands, for turns, a controller whose RoundText is
// made: the menu button, the pause controls, the score so far and the question before leaving.
void MakeTurnControls(platform::Engine& engine, rps::TurnHandler& turns);

// The rule in one line, at the bottom of the first turn screen of a player's first match: shown
// in round one while no match has ever been finished.
void MakeRuleLine(platform::Engine& engine);

// A prompt text in the place both turn screens show it.
platform::Text& MakePrompt(platform::Engine& engine, const std::string& name,
                           const std::string& text);

} // namespace content
