#include "content/Scenes.hpp"
#include "content/TurnScreen.hpp"
#include "match/GameManager.hpp"
#include "online/OnlineService.hpp"
#include "screens/Settings.hpp"

namespace content {

// Player one's turn: the round label, the prompt, the three hands, and a way back to the menu.
void BuildPlayerOneTurn(platform::Engine& engine) {
    if (engine.Service<online::OnlineService>()) {
        BuildOnlineTurn(engine, false);
        return;
    }
    if (const auto* match = engine.Service<rps::GameManager>().get();
        match != nullptr && match->isTwoPlayer &&
        rps::Settings::IsOn(engine, rps::setting::kSecretKeys)) {
        BuildSecretTurn(engine);
        MakeRuleLine(engine);
        return;
    }
    rps::TurnHandler& turns = MakeTurnScreen(engine, true);
    turns.Player1Text = MakePrompt(engine, "Player1Text", "Player One\nMake Your Choice!");
    // The frame that hands the turn over still runs this screen's controller as the second
    // turn; its prompt goes to a hidden text.
    turns.Player2Text = MakePrompt(engine, "Player2Text", "");
    turns.Player2Text->object().SetActive(false);
    MakeRuleLine(engine);
}

} // namespace content
