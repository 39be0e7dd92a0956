#include "screens/TurnHandler.hpp"

#include "audio/Sound.hpp"
#include "computer/CleverComputer.hpp"
#include "match/GameManager.hpp"
#include "match/SceneNames.hpp"
#include "platform/Engine.hpp"
#include "rules/Judges.hpp"
#include "screens/RoundTracker.hpp"
#include "stats/Stats.hpp"

#include <utility>

namespace rps {

namespace {

// The zero alpha is also a signal: HandsLine and Backing test their text's alpha to decide whether
// to show.
constexpr platform::Color kClear{0, 0, 0, 0};
constexpr platform::Color kAnnouncementBlue{0, 0.3f, 0.7f, 1};
constexpr platform::Color kRoundYellow{1, 0.9f, 0, 1};

// The result screen's announcement of a round; round one has texts of its own.
const char* RoundAnnouncement(rules::RoundOutcome outcome, bool roundOne) {
    using enum rules::RoundOutcome;
    if (outcome == Draw) {
        return roundOne ? "ROUND ONE IS A DRAW!" : "THIS ROUND IS A DRAW!";
    }
    if (outcome == PlayerOneBeatsPlayerTwo) {
        return roundOne ? "PLAYER ONE WINS ROUND ONE!" : "PLAYER ONE WINS THIS ROUND!";
    }
    return outcome == PlayerTwoBeatsPlayerOne  ? "PLAYER TWO WINS THIS ROUND!"
           : outcome == PlayerOneBeatsComputer ? "PLAYER WINS THIS ROUND!"
           : outcome == ComputerBeatsPlayerOne ? "COMPUTER WINS THIS ROUND!"
                                               : "WE CANNOT KNOW WHO WON";
}

// The announcement of a decided match; nullptr leaves the round's.
const char* MatchAnnouncement(rules::MatchOutcome outcome, bool duo) {
    using enum rules::MatchOutcome;
    if (outcome == PlayerOne) {
        return duo ? "PLAYER ONE WINS THE GAME!" : "PLAYER WINS THE GAME!";
    }
    return outcome == Drawn       ? "THIS GAME IS A DRAW!"
           : outcome == PlayerTwo ? "PLAYER TWO WINS THE GAME!"
           : outcome == Computer  ? "COMPUTER WINS THE GAME!"
                                  : nullptr;
}

using StatsStep = void (Stats::*)();

// The statistics' step for a round; a draw is counted in the mode's own counter.
StatsStep RoundStep(rules::RoundOutcome outcome, bool duo) {
    using enum rules::RoundOutcome;
    if (outcome == Draw) {
        return duo ? &Stats::DuoRoundDraw : &Stats::SoloRoundDraw;
    }
    return outcome == PlayerOneBeatsPlayerTwo   ? &Stats::PlayerOneRoundWin
           : outcome == PlayerTwoBeatsPlayerOne ? &Stats::PlayerTwoRoundWin
           : outcome == PlayerOneBeatsComputer  ? &Stats::SoloRoundWin
           : outcome == ComputerBeatsPlayerOne  ? &Stats::SoloRoundLose
                                                : nullptr;
}

// The statistics' step for a decided match; a draw and player one's win by the mode.
StatsStep MatchStep(rules::MatchOutcome outcome, bool duo) {
    using enum rules::MatchOutcome;
    if (outcome == Drawn) {
        return duo ? &Stats::DuoGameDraw : &Stats::SoloGameDraw;
    }
    if (outcome == PlayerOne) {
        return duo ? &Stats::PlayerOneGameWin : &Stats::SoloGameWin;
    }
    return outcome == PlayerTwo  ? &Stats::PlayerTwoGameWin
           : outcome == Computer ? &Stats::SoloGameLose
                                 : nullptr;
}

} // namespace

void TurnHandler::Hide(platform::Ref<platform::Button>& button) {
    button->object().SetActive(false);
}

void TurnHandler::OnEnable() {
    const GameManager& g = *engine().Service<GameManager>();
    if (!g.isTwoPlayer && g.player2Turn) {
        Hide(Rock), Hide(Paper), Hide(Scissors);
    }
    if (g.player1Turn || g.player2Turn) {
        static constexpr const char* kRoundNames[] = {"", "Round One", "Round Two", "Round Three"};
        if (const int round = rules::TurnRound(g.board().playerOne, g.player2Turn); round != 0) {
            RoundText->text = kRoundNames[round];
        }
        return;
    }
    ChangeTextColor();
    Hide(Reset), Hide(Menu);
}

void TurnHandler::OnFrame() {
    if (isPaused) {
        return;
    }
    const GameManager& g = *engine().Service<GameManager>();
    const float dt = engine().deltaTime();
    if (g.player1Turn || g.player2Turn) {
        if (!g.isTwoPlayer && g.player2Turn &&
            (g.botChoose == -1 || g.botChoose2 == -1 || g.botChoose3 == -1)) {
            timeToWait -= dt;
            // Widened to double on purpose: the tick plays on the frames strictly inside.
            const auto left = static_cast<double>(timeToWait);
            if (left < 0.96 && left > 0.93) {
                engine().Service<Sound>()->UI3->Play();
            }
            if (timeToWait < 0) {
                engine().Service<GameManager>()->BotChoose();
            }
        }
        PlayerOrBot();
        return;
    }

    timeForAnim -= dt;
    soundDelay -= dt;
    // Only in a turn screen whose choice buttons are hidden: the hand-over before the result.
    if (!Scissors->object().activeSelf() && soundDelay < 0) {
        if (!g.isTwoPlayer) {
            return;
        }
        engine().LoadScene(scene::kResult);
    }
    if (timeForAnim >= 3) {
        return;
    }
    CheckWinner();
    ChangeTextColor();
    if (!g.hasWon) {
        ResetText->text = "NEXT ROUND";
        Reset->object().SetActive(true);
        Menu->object().SetActive(true);
    } else if (timeForAnim < 0) {
        Reset->object().SetActive(true);
        Menu->object().SetActive(true);
    }
    PlayerOrBot();
}

void TurnHandler::OnDisable() {
    if (engine().activeScene() == scene::kResult && !didClick) {
        RecordRound();
    }
    // A game closed during the computer's turn leaves a choice counted whose round is never
    // played; the turn left for its result has none. Player one's turn is left with the new
    // choice counted and its round still to come.
    if (engine().activeScene() == scene::kPlayerTwoTurn) {
        if (const auto match = engine().Service<GameManager>()) {
            match->UncountUnplayedChoice();
        }
    }
    Stats& stats = *engine().Service<Stats>();
    stats.CalculatePercents();
    stats.SaveSolo();
    stats.SaveDuo();
}

void TurnHandler::ChangeTextColor() {
    if (timeForAnim > 3) {
        WinnerText->color = kClear;
        RoundText->color = kClear;
        return;
    }
    if (engine().Service<GameManager>()->hasWon && timeForText < 1.1f && timeForText > 0) {
        WinnerText->color = kClear;
        return;
    }
    engine().Service<RoundTracker>()->Visible();
    WinnerText->color = kAnnouncementBlue;
    RoundText->color = kRoundYellow;
}

void TurnHandler::CheckWinner() {
    if (!WinnerText) {
        return;
    }
    const GameManager& g = *engine().Service<GameManager>();
    const rules::Board slots = g.board();
    if (const int round = rules::CurrentRound(slots.playerOne); round != 0) {
        static constexpr const char* kRoundNames[] = {"", "ROUND ONE", "ROUND TWO", "ROUND THREE"};
        RoundText->text = kRoundNames[round];
        WinnerText->text =
            RoundAnnouncement(rules::JudgeRound(rules::HandsIn(slots, round)), round == 1);
    }
    if (!g.hasWon) {
        return;
    }
    timeForText -= engine().deltaTime();
    if (timeForText >= 0) {
        return;
    }
    WinnerText->color = kAnnouncementBlue;
    if (const char* text =
            MatchAnnouncement(rules::JudgeMatch(g.score(), g.isTwoPlayer), g.isTwoPlayer)) {
        WinnerText->text = text;
    }
}

void TurnHandler::PlayerOrBot() {
    const GameManager& g = *engine().Service<GameManager>();
    if (g.isTwoPlayer) {
        return;
    }
    if (g.player1Turn) {
        Player1Text->text = AddLine("It's Your Turn", "Make Your Choice!");
        return;
    }
    if (!g.player2Turn) {
        return;
    }
    Player2Text->text = AddLine("Computer's Turn", "Computer Is Choosing");
    if (timeToWait < 2) {
        Player2Text->text = AddLine("Computer's Turn", "Computer Is Choosing.");
    }
    if (timeToWait < 1.5f) {
        Player2Text->text = AddLine("Computer's Turn", "Computer Is Choosing..");
    }
    if (timeToWait < 1) {
        Player2Text->text = AddLine("Computer's Turn", "Computer Is Choosing...");
    }
}

std::string TurnHandler::AddLine(const std::string& oldString, const std::string& newLine) const {
    return oldString + "\n" + newLine;
}

void TurnHandler::Turn1(int choose) {
    // A second press in the frame that handed the turn over would fill round two's slot and be
    // counted as well: the hands stay pressable until the scene changes.
    if (!engine().Service<GameManager>()->player1Turn) {
        return;
    }
    engine().Service<Sound>()->UI3->Play();
    engine().Service<GameManager>()->Player1Choose(choose);
}

void TurnHandler::Turn2(int choose) {
    engine().Service<Sound>()->UI3->Play();
    Hide(Rock), Hide(Paper), Hide(Scissors);
    engine().Service<GameManager>()->Player2Choose(choose);
}

void TurnHandler::Restart() {
    // Both buttons stay pressable until the scene changes; a second press in that frame must
    // not record the round again, as NewMatch may have kept its slots.
    if (!didClick) {
        RecordRound();
    }
    didClick = true;
    engine().Service<Stats>()->SaveDuo();
    engine().Service<Stats>()->SaveSolo();
    engine().Service<Sound>()->UI2->Play();
    engine().Service<GameManager>()->NewMatch();
}

void TurnHandler::BackToMenu() {
    const bool recorded = std::exchange(didClick, true);
    // Only a result screen has a round to record. From player one's turn the slots show the
    // previous round, recorded already when its result screen was left; from the second turn
    // the round has not been shown yet.
    if (!recorded && engine().activeScene() == scene::kResult) {
        RecordRound();
    }
    engine().Service<Stats>()->SaveDuo();
    engine().Service<Stats>()->SaveSolo();
    engine().Service<Sound>()->UI4->Play();
    engine().Service<GameManager>()->BackToMenu();
}

void TurnHandler::Pause() {
    // The timers are lowered only under OnFrame, which now returns at once, so they stand still
    // and later go on from the same values.
    isPaused = true;
}

void TurnHandler::Resume() {
    engine().Service<Sound>()->UI4->Play();
    isPaused = false;
}

void TurnHandler::RecordRound() {
    UpdateStats(engine());
    RecordSoloRound(engine());
}

void TurnHandler::RecordSoloRound(platform::Engine& engine) {
    const GameManager& g = *engine.Service<GameManager>();
    if (g.isTwoPlayer || !engine.Service<CleverComputer>()) {
        return;
    }
    const rules::Board slots = g.board();
    if (const int round = rules::CurrentRound(slots.playerOne); round != 0) {
        const rules::RoundHands hands = rules::HandsIn(slots, round);
        engine.Service<CleverComputer>()->Record(hands.playerOne, hands.computer);
    }
}

void TurnHandler::UpdateStats(platform::Engine& engine) {
    const GameManager& g = *engine.Service<GameManager>();
    Stats& stats = *engine.Service<Stats>();
    const bool duo = g.isTwoPlayer;
    const rules::Board slots = g.board();
    if (const int round = rules::CurrentRound(slots.playerOne); round != 0) {
        if (const StatsStep step =
                RoundStep(rules::JudgeRound(rules::HandsIn(slots, round)), duo)) {
            (stats.*step)();
        }
    }
    if (!g.hasWon) {
        return;
    }
    if (const StatsStep step = MatchStep(rules::JudgeMatch(g.score(), duo), duo)) {
        (stats.*step)();
    }
}

} // namespace rps
