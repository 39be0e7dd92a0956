#include "content/TurnScreen.hpp"

#include "content/Build.hpp"
#include "match/GameManager.hpp"
#include "stats/Stats.hpp"

namespace content {

platform::Text& MakePrompt(platform::Engine& engine, const std::string& name,
                           const std::string& text) {
    return MakeText(engine, name, {190, 130, 900, 140}, text, 44);
}

void MakeRuleLine(platform::Engine& engine) {
    const auto* match = engine.Service<rps::GameManager>().get();
    const auto* stats = engine.Service<rps::Stats>().get();
    if (match == nullptr || stats == nullptr || match->player1Choose != rules::kEmpty) {
        return;
    }
    const float matches = stats->soloGameWins + stats->soloGameLosses + stats->soloGameDraws +
                          stats->playerOneGameWins + stats->playerTwoGameWins + stats->duoGameDraws;
    if (matches != 0) {
        return;
    }
    MakeText(engine, "RuleText", {290, 612, 700, 44},
             "Rock beats Scissors, Scissors beats Paper, Paper beats Rock", 28, kKeyHint);
}

rps::TurnHandler& MakeTurnScreen(platform::Engine& engine, bool playerOne) {
    MakeBackdrop(engine);
    auto& turns = engine.CreateObject("TurnHandler").AddComponent<rps::TurnHandler>();
    turns.RoundText = MakeText(engine, "RoundText", {340, 36, 600, 80}, "Round One", 56, kYellow);

    const std::string command = playerOne ? "TurnHandler.Turn1(" : "TurnHandler.Turn2(";
    const auto turn = Call(turns, [playerOne](rps::TurnHandler& t, const std::string& a) {
        playerOne ? t.Turn1(std::stoi(a)) : t.Turn2(std::stoi(a));
    });
    turns.Rock = MakeChoiceButton(engine, rules::Hand::Rock, 130, command, turn);
    turns.Paper = MakeChoiceButton(engine, rules::Hand::Paper, 500, command, turn);
    turns.Scissors = MakeChoiceButton(engine, rules::Hand::Scissor, 870, command, turn);
    // Each card's key, small in its corner; it hides with the card.
    const std::pair<platform::Ref<platform::Button>*, const char*> keys[] = {
        {&turns.Rock, "1"}, {&turns.Paper, "2"}, {&turns.Scissors, "3"}};
    for (const auto& [card, key] : keys) {
        platform::Object& object = (*card)->object();
        const platform::Rect box = *object.rect;
        MakeText(engine, object.name() + "Key", {box.x + 14, box.y + 12, 44, 44}, key, 30, kKeyHint,
                 &object);
    }
    MakeTurnControls(engine, turns);
    return turns;
}

void MakeTurnControls(platform::Engine& engine, rps::TurnHandler& turns) {
    const auto backToMenu =
        Call(turns, [](rps::TurnHandler& t, const std::string&) { t.BackToMenu(); });
    MakeButton(engine, "Menu", {24, 24, 186, 64}, "MENU", "TurnHandler.BackToMenu", backToMenu);
    platform::Ref<rps::TurnHandler> ref(turns);
    // Under the cards, which end at y 600; the prompt holds the space above them.
    MakePauseControls(
        engine, [ref] { ref->Pause(); }, [ref] { ref->Resume(); }, {340, 606, 600, 100});

    // The rounds won so far, player one's first, out of the way in the corner: the middle of
    // the bottom is the pause sign's.
    if (const auto* match = engine.Service<rps::GameManager>().get()) {
        const int other = match->isTwoPlayer ? match->player2Rounds : match->botRounds;
        auto& score = MakeText(
            engine, "ScoreText", {40, 632, 220, 56},
            std::to_string(match->player1Rounds) + " \u2013 " + std::to_string(other), 40, kYellow);
        score.align = platform::TextAlign::Left;
    }

    // Esc asks before the match is lost by leaving; the MENU button itself leaves at once.
    MakeLeaveQuestion(engine, "TurnHandler.BackToMenu", backToMenu);
}

} // namespace content
