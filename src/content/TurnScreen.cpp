#include "content/TurnScreen.hpp"

#include "content/Build.hpp"

namespace content {

platform::Text& MakePrompt(platform::Engine& engine, const std::string& name,
                           const std::string& text) {
    return MakeText(engine, name, {190, 130, 900, 140}, text, 44);
}

rps::TurnHandler& MakeTurnScreen(platform::Engine& engine, bool playerOne) {
    MakeBackdrop(engine);
    auto& turns = engine.CreateObject("TurnHandler").AddComponent<rps::TurnHandler>();
    turns.RoundText = MakeText(engine, "RoundText", {340, 36, 600, 80}, "Round One", 56, kYellow);

    const std::string command = playerOne ? "TurnHandler.Turn1(" : "TurnHandler.Turn2(";
    const auto turn = Call(turns, [playerOne](rps::TurnHandler& t, const std::string& a) {
        playerOne ? t.Turn1(std::stoi(a)) : t.Turn2(std::stoi(a));
    });
    turns.Rock =
        MakeChoiceButton(engine, "Rock", 130, "hand_rock", "ROCK", command + "3)", turn, "3");
    turns.Paper =
        MakeChoiceButton(engine, "Paper", 500, "hand_paper", "PAPER", command + "2)", turn, "2");
    turns.Scissors = MakeChoiceButton(engine, "Scissors", 870, "hand_scissors", "SCISSORS",
                                      command + "1)", turn, "1");
    MakeButton(engine, "Menu", {24, 24, 186, 64}, "MENU", "TurnHandler.BackToMenu",
               Call(turns, [](rps::TurnHandler& t, const std::string&) { t.BackToMenu(); }));
    platform::Ref<rps::TurnHandler> ref(turns);
    // Under the cards, which end at y 600; the prompt holds the space above them.
    MakePauseControls(
        engine, [ref] { ref->Pause(); }, [ref] { ref->Resume(); }, {340, 606, 600, 100});
    return turns;
}

} // namespace content
