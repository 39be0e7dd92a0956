#include "content/Build.hpp"
#include "content/ResultStage.hpp"
#include "content/Scenes.hpp"
#include "match/GameManager.hpp"
#include "online/OnlineService.hpp"
#include "online/OnlineStatus.hpp"
#include "screens/RoundTracker.hpp"
#include "screens/TurnHandler.hpp"

namespace content {

namespace {

// One side of the round board: its label and three icons, one per round.
void MakeBoardSide(platform::Engine& engine, rps::RoundTracker& board, bool playerOne,
                   const std::string& label) {
    const float x = playerOne ? 40.0f : 990.0f;
    auto& text = MakeText(engine, playerOne ? "p1rounds" : "p2rounds", {x, 200, 250, 50}, label, 34,
                          kYellow);
    (playerOne ? board.p1rounds : board.p2rounds) = text;
    const char* prefix = playerOne ? "p1round" : "p2round";
    platform::Ref<platform::Image>* icons[] = {
        playerOne ? &board.p1round1 : &board.p2round1,
        playerOne ? &board.p1round2 : &board.p2round2,
        playerOne ? &board.p1round3 : &board.p2round3,
    };
    for (int i = 0; i < 3; ++i) {
        // Before a round is played its icon shows an empty slot.
        *icons[i] = MakeImage(engine, prefix + std::to_string(i + 1),
                              {x + 5 + static_cast<float>(i) * 82, 258, 72, 72}, "icon_empty");
    }
}

} // namespace

// The result: the fighters' clash (the stage), the announcement, the round board and the
// next-round and menu buttons.
void BuildResultScene(platform::Engine& engine) {
    BuildResultStage(engine);

    auto& controller = engine.CreateObject("TurnHandler");
    auto& turns = controller.AddComponent<rps::TurnHandler>();
    auto& board = controller.AddComponent<rps::RoundTracker>();
    board.win = "icon_win";
    board.lose = "icon_lose";
    board.draw = "icon_draw";

    const auto* match = rps::GameManager::instance.get();
    const bool duo = match != nullptr && match->isTwoPlayer;
    MakeBoardSide(engine, board, true, duo ? "PLAYER ONE" : "YOU");
    MakeBoardSide(engine, board, false, duo ? "PLAYER TWO" : "COMPUTER");

    turns.RoundText = MakeText(engine, "RoundText", {340, 36, 600, 80}, "", 56, kYellow);
    // The frame in which a button leaves this screen runs the controller once more with a turn
    // open; its prompts go to hidden texts.
    for (auto* prompt : {&turns.Player1Text, &turns.Player2Text}) {
        *prompt = MakeText(engine, prompt == &turns.Player1Text ? "Player1Text" : "Player2Text",
                           {190, 130, 900, 140}, "", 44);
        (*prompt)->object().SetActive(false);
    }
    turns.WinnerText = MakeText(engine, "WinnerText", {90, 120, 1100, 90}, "", 56, kBlue);
    // The announcement's dark blue sits over the arena: a light ring keeps it readable.
    turns.WinnerText->outline = {1, 1, 1, 0.9f};
    turns.RoundText->outline = {0, 0, 0, 0.7f};
    auto& reset =
        MakeButton(engine, "Reset", {680, 610, 320, 84}, "PLAY AGAIN", "TurnHandler.Restart",
                   Call(turns, [](rps::TurnHandler& t, const std::string&) { t.Restart(); }));
    turns.Reset = reset;
    turns.ResetText = CaptionOf(reset);
    turns.Menu =
        MakeButton(engine, "Menu", {280, 610, 320, 84}, "MENU", "TurnHandler.BackToMenu",
                   Call(turns, [](rps::TurnHandler& t, const std::string&) { t.BackToMenu(); }));
    // The controller reads this object's active flag to tell a turn screen's hand-over from the
    // result screen: here it stays active, and since it has no box it is neither drawn nor
    // pressable.
    auto& scissors = engine.CreateObject("Scissors").AddComponent<platform::Button>();
    scissors.interactable = false;
    turns.Scissors = scissors;

    if (auto* service = online::OnlineService::instance.get()) {
        // Online, NEXT ROUND waits for both players and MENU ends the match for both; the
        // screen shows the other side's readiness. Pausing one side's announcement alone would
        // only hold the other up, so there is no pause.
        reset.onClick =
            Call(*service, [](online::OnlineService& s, const std::string&) { s.NextRound(); });
        reset.command = "OnlineService.NextRound";
        turns.Menu->onClick =
            Call(*service, [](online::OnlineService& s, const std::string&) { s.LeaveMatch(); });
        turns.Menu->command = "OnlineService.LeaveMatch";
        auto& status = engine.CreateObject("OnlineStatus").AddComponent<online::OnlineStatus>();
        status.StatusText = MakeText(engine, "StatusText", {280, 540, 720, 56}, "", 36);
        return;
    }
    platform::Ref<rps::TurnHandler> ref(turns);
    MakePauseControls(
        engine, [ref] { ref->Pause(); }, [ref] { ref->Resume(); });
}

} // namespace content
