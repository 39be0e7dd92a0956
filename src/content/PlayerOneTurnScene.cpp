#include "content/Build.hpp"
#include "content/Scenes.hpp"
#include "screens/TurnHandler.hpp"

namespace content {

// Player one's turn: the round label, the prompt, the three hands, and a way back to the menu.
void BuildPlayerOneTurn(platform::Engine& engine) {
    MakeBackdrop(engine);
    auto& turns = engine.CreateObject("TurnHandler").AddComponent<rps::TurnHandler>();
    turns.RoundText = MakeText(engine, "RoundText", {340, 36, 600, 80}, "Round One", 56, kYellow);
    turns.Player1Text =
        MakeText(engine, "Player1Text", {190, 130, 900, 140}, "Player One\nMake Your Choice!", 44);
    // The frame that hands the turn over still runs this screen's controller as the second
    // turn; its prompt goes to a hidden text.
    turns.Player2Text = MakeText(engine, "Player2Text", {190, 130, 900, 140}, "", 44);
    turns.Player2Text->object().SetActive(false);
    const auto turn1 =
        Call(turns, [](rps::TurnHandler& t, const std::string& a) { t.Turn1(std::stoi(a)); });
    turns.Rock = MakeChoiceButton(engine, "Rock", 130, "hand_rock", "ROCK", "TurnHandler.Turn1(3)",
                                  turn1, "3");
    turns.Paper = MakeChoiceButton(engine, "Paper", 500, "hand_paper", "PAPER",
                                   "TurnHandler.Turn1(2)", turn1, "2");
    turns.Scissors = MakeChoiceButton(engine, "Scissors", 870, "hand_scissors", "SCISSORS",
                                      "TurnHandler.Turn1(1)", turn1, "1");
    MakeButton(engine, "Menu", {24, 24, 186, 64}, "MENU", "TurnHandler.BackToMenu",
               Call(turns, [](rps::TurnHandler& t, const std::string&) { t.BackToMenu(); }));
    platform::Ref<rps::TurnHandler> ref(turns);
    MakePauseControls(
        engine, [ref] { ref->Pause(); }, [ref] { ref->Resume(); });
}

} // namespace content
