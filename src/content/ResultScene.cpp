#include "content/Build.hpp"
#include "content/ResultStage.hpp"
#include "content/Scenes.hpp"
#include "match/GameManager.hpp"
#include "online/OnlineService.hpp"
#include "online/OnlineStatus.hpp"
#include "screens/GaveAwayNote.hpp"
#include "screens/HandsLine.hpp"
#include "screens/MatchCelebration.hpp"
#include "screens/RoundTracker.hpp"
#include "screens/SpeedUpHint.hpp"
#include "screens/TurnHandler.hpp"

namespace content {

namespace {

// Where things sit once the track has landed, on the 1280 x 720 canvas: the round label over
// the ring, the board's two sides on their panels left and right of the ring's far posts
// (which stand at x 262-291 and 989-1018, y 80-150), the track between the posts at y 90-214, the
// fighters at y 308-495, the announcement on its plate under them, and the buttons at the bottom.
// Nothing overlaps at any moment of the timeline.
constexpr platform::Rect kRoundRect{340, 6, 600, 72};
constexpr float kBoardLeft = 20;
constexpr float kBoardRight = 1034;
constexpr float kPanelMargin = 12;
constexpr float kBoardTop = 196;
constexpr float kIconSize = 68;
constexpr float kIconStep = 80;
constexpr platform::Rect kPlateRect{210, 508, 860, 98};
constexpr platform::Rect kWinnerRect{226, 516, 828, 50};
constexpr platform::Rect kHandsRect{226, 566, 828, 34};
constexpr platform::Rect kGaveAwayRect{150, 462, 980, 40};
constexpr platform::Rect kGaveAwayPlateRect{130, 456, 1020, 52};

// One side of the round board: its label and three icons, one per round.
void MakeBoardSide(platform::Engine& engine, rps::RoundTracker& board, bool playerOne,
                   const std::string& label) {
    const float x = playerOne ? kBoardLeft : kBoardRight;
    // A dark panel keeps the yellow label and the icons clear of the crowd behind them.
    auto& panel = MakeImage(
        engine, playerOne ? "p1panel" : "p2panel",
        {x - kPanelMargin, kBoardTop - 6, 2 * kIconStep + kIconSize + 2 * kPanelMargin, 136},
        "panel");
    panel.color.a = 0;
    auto& text = MakeText(engine, playerOne ? "p1rounds" : "p2rounds",
                          {x, kBoardTop, 2 * kIconStep + kIconSize, 46}, label, 32, kYellow);
    (playerOne ? board.p1rounds : board.p2rounds) = text;
    auto& backing = engine.CreateObject(std::string(playerOne ? "p1" : "p2") + "Backing")
                        .AddComponent<rps::Backing>();
    backing.text = text;
    backing.image = panel;
    backing.opacity = 0.88f;
    const char* prefix = playerOne ? "p1round" : "p2round";
    platform::Ref<platform::Image>* icons[] = {
        playerOne ? &board.p1round1 : &board.p2round1,
        playerOne ? &board.p1round2 : &board.p2round2,
        playerOne ? &board.p1round3 : &board.p2round3,
    };
    for (int i = 0; i < 3; ++i) {
        // Before a round is played its icon shows an empty slot.
        *icons[i] =
            MakeImage(engine, prefix + std::to_string(i + 1),
                      {x + static_cast<float>(i) * kIconStep, kBoardTop + 52, kIconSize, kIconSize},
                      "icon_empty");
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

    const auto* match = engine.Service<rps::GameManager>().get();
    const bool duo = match != nullptr && match->isTwoPlayer;
    MakeBoardSide(engine, board, true, duo ? "PLAYER ONE" : "YOU");
    MakeBoardSide(engine, board, false, duo ? "PLAYER TWO" : "COMPUTER");

    turns.RoundText = MakeText(engine, "RoundText", kRoundRect, "", 50, kYellow);
    // The frame in which a button leaves this screen runs the controller once more with a turn
    // open; its prompts go to hidden texts.
    for (auto* prompt : {&turns.Player1Text, &turns.Player2Text}) {
        *prompt = MakeText(engine, prompt == &turns.Player1Text ? "Player1Text" : "Player2Text",
                           {190, 130, 900, 140}, "", 44);
        (*prompt)->object().SetActive(false);
    }
    // The announcement's dark blue reads on a light plate of its own, which shows with it.
    auto& plate = MakeImage(engine, "AnnouncementPlate", kPlateRect, "plate");
    plate.color.a = 0;
    turns.WinnerText = MakeText(engine, "WinnerText", kWinnerRect, "", 42, kBlue);
    auto& hands = MakeText(engine, "HandsText", kHandsRect, "", 28);
    turns.RoundText->outline = {0, 0, 0, 0.7f};
    auto& reset =
        MakeButton(engine, "Reset", {680, 610, 320, 84}, "PLAY AGAIN", "TurnHandler.Restart",
                   Call(turns, [](rps::TurnHandler& t, const std::string&) { t.Restart(); }));
    reset.primary = true;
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

    // After the controller, so that the line follows the announcement in the same frame.
    auto& line = engine.CreateObject("HandsLine").AddComponent<rps::HandsLine>();
    line.WinnerText = turns.WinnerText;
    line.HandsText = hands;
    auto& plateBacking = line.object().AddComponent<rps::Backing>();
    plateBacking.text = turns.WinnerText;
    plateBacking.image = plate;
    controller.AddComponent<rps::MatchCelebration>().Turns = turns;

    // Above the announcement's plate, once a solo match the clever computer won is announced,
    // on a dark plate of its own: the mat and the fighters behind it are light.
    auto& gaveAwayPlate = MakeImage(engine, "GaveAwayPlate", kGaveAwayPlateRect, "plate");
    gaveAwayPlate.color = {0.06f, 0.07f, 0.16f, 0};
    auto& note = line.object().AddComponent<rps::GaveAwayNote>();
    note.WinnerText = turns.WinnerText;
    note.line = MakeText(engine, "GaveAwayText", kGaveAwayRect, "", 28, kYellow);
    auto& gaveAwayBacking = line.object().AddComponent<rps::Backing>();
    gaveAwayBacking.text = note.line;
    gaveAwayBacking.image = gaveAwayPlate;
    gaveAwayBacking.opacity = 0.88f;

    // Esc asks before a match still being played is left; once it is decided Esc goes to the
    // menu like MENU.
    const auto decided = [&engine] {
        const auto* now = engine.Service<rps::GameManager>().get();
        return now != nullptr && now->hasWon;
    };
    if (auto* service = engine.Service<online::OnlineService>().get()) {
        // Online, NEXT ROUND waits for both players and MENU ends the match for both; the
        // screen shows the other side's readiness. Pausing one side's announcement alone would
        // only hold the other up, so there is no pause.
        reset.onClick =
            Call(*service, [](online::OnlineService& s, const std::string&) { s.NextRound(); });
        reset.command = "OnlineService.NextRound";
        turns.Menu->onClick =
            Call(*service, [](online::OnlineService& s, const std::string&) { s.LeaveMatch(); });
        turns.Menu->command = "OnlineService.LeaveMatch";
        // Online the other player goes on meanwhile: the question holds nothing.
        MakeLeaveQuestion(engine, "OnlineService.LeaveMatch", turns.Menu->onClick, decided, false);
        auto& status = engine.CreateObject("OnlineStatus").AddComponent<online::OnlineStatus>();
        // Where the pause controls stand in a local match.
        status.StatusText = MakeText(engine, "StatusText", {970, 18, 290, 52}, "", 28);
        return;
    }
    MakeLeaveQuestion(engine, "TurnHandler.BackToMenu", turns.Menu->onClick, decided);
    platform::Ref<rps::TurnHandler> ref(turns);
    // On the canvas between the fighters, clear of the track and the announcement.
    MakePauseControls(
        engine, [ref] { ref->Pause(); }, [ref] { ref->Resume(); }, {480, 300, 320, 90});

    // Small, at the bottom centre, out of the fight's way; gone once the buttons show.
    auto& hint = controller.AddComponent<rps::SpeedUpHint>();
    // Light on a dark plate of its own, which shows with it: it reads wherever the fight puts it,
    // on the light mat and the ring's centre star as on the dark floor.
    auto& hintPlate = MakeImage(engine, "SpeedUpPlate", {480, 670, 320, 40}, "plate");
    hintPlate.color = {0.05f, 0.06f, 0.16f, 0};
    hint.hint =
        MakeText(engine, "SpeedUpHint", {480, 672, 320, 36}, "HOLD TO SPEED UP", 24, kWhite);
    auto& hintBacking = controller.AddComponent<rps::Backing>();
    hintBacking.text = hint.hint;
    hintBacking.image = hintPlate;
    hintBacking.opacity = 0.85f;
    hint.waitFor = reset;
}

} // namespace content
