#include "content/Build.hpp"
#include "content/Scenes.hpp"
#include "content/TurnScreen.hpp"
#include "match/GameManager.hpp"
#include "online/OnlineService.hpp"

namespace content {

// The second turn: player two's hands in duo mode; in solo mode the computer's thinking prompt,
// the hands being hidden by the controller.
void BuildPlayerTwoTurn(platform::Engine& engine) {
    if (engine.Service<online::OnlineService>()) {
        BuildOnlineTurn(engine, true);
        return;
    }
    rps::TurnHandler& turns = MakeTurnScreen(engine, false);
    const auto* match = engine.Service<rps::GameManager>().get();
    const bool duo = match != nullptr && match->isTwoPlayer;
    turns.Player2Text =
        MakePrompt(engine, "Player2Text",
                   duo ? "Player Two\nMake Your Choice!" : "Computer's Turn\nComputer Is Choosing");
    // Written by the controller only on player one's turn, which this screen never is.
    turns.Player1Text = MakePrompt(engine, "Player1Text", "");
    turns.Player1Text->object().SetActive(false);
    // The computer's turn says what the player chose, where the hidden hands were.
    if (match != nullptr && !duo) {
        const rules::RoundHands hands = rules::CurrentHands(match->board());
        if (const rules::HandNames* names = rules::NamesOf(hands.playerOne)) {
            MakeText(engine, "YouChoseText", {190, 360, 900, 100},
                     "You chose " + std::string(names->caption), 60, kYellow);
        }
    }
}

} // namespace content
