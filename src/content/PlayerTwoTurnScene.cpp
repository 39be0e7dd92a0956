#include "content/Build.hpp"
#include "content/Scenes.hpp"
#include "match/GameManager.hpp"
#include "screens/TurnHandler.hpp"

namespace content {

// The second turn: player two's hands in duo mode; in solo mode the computer's thinking prompt,
// the hands being hidden by the controller.
void BuildPlayerTwoTurn(platform::Engine& engine) {
    MakeBackdrop(engine);
    auto& turns = engine.CreateObject("TurnHandler").AddComponent<rps::TurnHandler>();
    turns.RoundText = MakeText(engine, "RoundText", {340, 36, 600, 80}, "Round One", 56, kYellow);
    const auto* match = rps::GameManager::instance.get();
    const bool duo = match != nullptr && match->isTwoPlayer;
    turns.Player2Text = MakeText(
        engine, "Player2Text", {190, 130, 900, 140},
        duo ? "Player Two\nMake Your Choice!" : "Computer's Turn\nComputer Is Choosing", 44);
    // Written by the controller only on player one's turn, which this screen never is.
    turns.Player1Text = MakeText(engine, "Player1Text", {190, 130, 900, 140}, "", 44);
    turns.Player1Text->object().SetActive(false);
    const auto turn2 =
        Call(turns, [](rps::TurnHandler& t, const std::string& a) { t.Turn2(std::stoi(a)); });
    turns.Rock = MakeChoiceButton(engine, "Rock", 130, "hand_rock", "ROCK", "TurnHandler.Turn2(3)",
                                  turn2, "3");
    turns.Paper = MakeChoiceButton(engine, "Paper", 500, "hand_paper", "PAPER",
                                   "TurnHandler.Turn2(2)", turn2, "2");
    turns.Scissors = MakeChoiceButton(engine, "Scissors", 870, "hand_scissors", "SCISSORS",
                                      "TurnHandler.Turn2(1)", turn2, "1");
    MakeButton(engine, "Menu", {24, 24, 186, 64}, "MENU", "TurnHandler.BackToMenu",
               Call(turns, [](rps::TurnHandler& t, const std::string&) { t.BackToMenu(); }));
    platform::Ref<rps::TurnHandler> ref(turns);
    MakePauseControls(
        engine, [ref] { ref->Pause(); }, [ref] { ref->Resume(); });
}

} // namespace content
