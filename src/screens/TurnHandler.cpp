#include "screens/TurnHandler.hpp"

#include "audio/Sound.hpp"
#include "computer/CleverComputer.hpp"
#include "match/GameManager.hpp"
#include "match/SceneNames.hpp"
#include "platform/Engine.hpp"
#include "screens/RoundTracker.hpp"
#include "stats/Stats.hpp"

#include <utility>

namespace rps {

namespace {

constexpr platform::Color kClear{0, 0, 0, 0};
constexpr platform::Color kAnnouncementBlue{0, 0.3f, 0.7f, 1};
constexpr platform::Color kRoundYellow{1, 0.9f, 0, 1};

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
        const bool second = g.player2Turn;
        if (g.player1Choose == -1) {
            RoundText->text = "Round One";
        } else if (g.player1Choose2 == -1) {
            RoundText->text = second ? "Round One" : "Round Two";
        } else if (g.player1Choose3 == -1) {
            RoundText->text = second ? "Round Two" : "Round Three";
        } else if (second) {
            RoundText->text = "Round Three";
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
    if (const int round = CurrentRound(g); round != 0) {
        static constexpr const char* kRoundNames[] = {"", "ROUND ONE", "ROUND TWO", "ROUND THREE"};
        RoundText->text = kRoundNames[round];
        const auto [a, b, c] = HandsIn(g, round);
        const bool first = round == 1;
        std::string text;
        if (b == a || c == a) {
            text = first ? "ROUND ONE IS A DRAW!" : "THIS ROUND IS A DRAW!";
        } else if (Beats(a, b)) {
            text = first ? "PLAYER ONE WINS ROUND ONE!" : "PLAYER ONE WINS THIS ROUND!";
        } else if (Beats(b, a)) {
            text = "PLAYER TWO WINS THIS ROUND!";
        } else if (Beats(a, c)) {
            text = "PLAYER WINS THIS ROUND!";
        } else if (Beats(c, a)) {
            text = "COMPUTER WINS THIS ROUND!";
        } else {
            text = "WE CANNOT KNOW WHO WON";
        }
        WinnerText->text = text;
    }
    if (!g.hasWon) {
        return;
    }
    timeForText -= engine().deltaTime();
    if (timeForText >= 0) {
        return;
    }
    WinnerText->color = kAnnouncementBlue;
    const int r1 = g.player1Rounds;
    const int r2 = g.player2Rounds;
    const int rc = g.botRounds;
    const bool three = g.totalRounds == 3;
    const bool duo = g.isTwoPlayer;
    if ((duo && r1 == r2 && three) || (!duo && r1 == rc && three)) {
        WinnerText->text = "THIS GAME IS A DRAW!";
    } else if (r1 == 2 || (duo && r1 > r2 && three) || (!duo && r1 > rc && three)) {
        WinnerText->text = duo ? "PLAYER ONE WINS THE GAME!" : "PLAYER WINS THE GAME!";
    } else if (r2 == 2 || (r2 > r1 && three)) {
        WinnerText->text = "PLAYER TWO WINS THE GAME!";
    } else if (rc == 2 || (rc > r1 && three)) {
        WinnerText->text = "COMPUTER WINS THE GAME!";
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
    if (const int round = CurrentRound(g); round != 0) {
        const RoundHands hands = HandsIn(g, round);
        engine.Service<CleverComputer>()->Record(hands.playerOne, hands.computer);
    }
}

void TurnHandler::UpdateStats(platform::Engine& engine) {
    const GameManager& g = *engine.Service<GameManager>();
    Stats& stats = *engine.Service<Stats>();
    const bool duo = g.isTwoPlayer;
    if (const int round = CurrentRound(g); round != 0) {
        const auto [a, p, c] = HandsIn(g, round);
        if (p == a || c == a) {
            duo ? stats.DuoRoundDraw() : stats.SoloRoundDraw();
        } else if (Beats(a, p)) {
            stats.PlayerOneRoundWin();
        } else if (Beats(p, a)) {
            stats.PlayerTwoRoundWin();
        } else if (Beats(a, c)) {
            stats.SoloRoundWin();
        } else if (Beats(c, a)) {
            stats.SoloRoundLose();
        }
    }
    if (!g.hasWon) {
        return;
    }
    const int r1 = g.player1Rounds;
    const int r2 = g.player2Rounds;
    const int rc = g.botRounds;
    const bool three = g.totalRounds == 3;
    if (duo && r2 == r1 && three) {
        stats.DuoGameDraw();
    } else if (!duo && rc == r1 && three) {
        stats.SoloGameDraw();
    } else if (r1 == 2 || (duo && r2 < r1 && three) || (!duo && rc < r1 && three)) {
        duo ? stats.PlayerOneGameWin() : stats.SoloGameWin();
    } else if (r2 == 2 || (r1 < r2 && three)) {
        stats.PlayerTwoGameWin();
    } else if (rc == 2 || (r1 < rc && three)) {
        stats.SoloGameLose();
    }
}

} // namespace rps
