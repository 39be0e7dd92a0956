#include "match/GameManager.hpp"

#include "audio/Sound.hpp"
#include "computer/CleverComputer.hpp"
#include "match/SceneNames.hpp"
#include "platform/Engine.hpp"
#include "stats/Stats.hpp"

#include <utility>

namespace rps {

namespace {

// The first of the first two slots that is empty, otherwise the third, whatever it holds.
std::int32_t& NextSlot(std::int32_t& first, std::int32_t& second, std::int32_t& third) {
    if (first == -1) {
        return first;
    }
    if (second == -1) {
        return second;
    }
    return third;
}

constexpr auto kScissor = static_cast<std::int32_t>(GameManager::Elements::Scissor);
constexpr auto kPaper = static_cast<std::int32_t>(GameManager::Elements::Paper);
constexpr auto kRock = static_cast<std::int32_t>(GameManager::Elements::Rock);

} // namespace

void GameManager::OnEnable() {
    if (engine().Service<GameManager>() == this) {
        return;
    }
    if (engine().RegisterService(*this)) {
        engine().DontDestroyOnLoad(object());
    } else {
        engine().Destroy(*this);
    }
}

void GameManager::NumberOfPlayers(bool twoPlayer) {
    engine().Service<Sound>()->UI2->Play();
    isTwoPlayer = twoPlayer;
    engine().LoadScene(scene::kPlayerOneTurn);
}

void GameManager::Player1Choose(int choose) {
    NextSlot(player1Choose, player1Choose2, player1Choose3) = choose;
    if (!isTwoPlayer) {
        // The hand chosen for this round, and nothing else: an earlier round's hand has been
        // counted in its own round.
        Stats& stats = *engine().Service<Stats>();
        if (choose == kScissor) {
            stats.ScissorCount();
        } else if (choose == kPaper) {
            stats.PaperCount();
        } else if (choose == kRock) {
            stats.RockCount();
        }
        unplayed_ = choose;
    }
    player1Turn = false;
    player2Turn = true;
    engine().LoadScene(scene::kPlayerTwoTurn);
}

void GameManager::Player2Choose(int choose) {
    if (isTwoPlayer && player2Turn) {
        NextSlot(player2Choose, player2Choose2, player2Choose3) = choose;
        player2Turn = false;
    }
}

void GameManager::BotChoose() {
    const auto clever = engine().Service<CleverComputer>();
    const int draw =
        clever && clever->IsChosen() ? clever->NextHand() : engine().random().Range(1, 4);
    if (botChoose == -1) {
        botChoose = draw;
    } else if (botChoose2 == -1) {
        botChoose2 = draw;
    } else {
        botChoose3 = draw;
    }
    unplayed_ = -1;
    player2Turn = false;
    engine().LoadScene(scene::kResult);
}

void GameManager::RoundOracle() {
    std::int32_t a = 0;
    std::int32_t p = 0;
    std::int32_t c = 0;
    bool judged = true;
    if (player1Choose != -1) {
        if (player1Choose2 == -1) {
            a = player1Choose, p = player2Choose, c = botChoose;
        } else if (player1Choose3 == -1) {
            a = player1Choose2, p = player2Choose2, c = botChoose2;
        } else {
            a = player1Choose3, p = player2Choose3, c = botChoose3;
        }
    } else if (player1Choose3 != -1) {
        a = player1Choose3, p = player2Choose3, c = botChoose3;
    } else {
        judged = false;
    }

    if (judged) {
        if (a == p || a == c) {
            ++totalRounds;
        }
        // Independent of the draw test above: both slots filled can add twice. The order of the
        // tests is the rule, so two branches doing the same thing stay apart.
        if (Beats(a, p)) { // NOLINT(bugprone-branch-clone)
            ++player1Rounds, ++totalRounds;
        } else if (Beats(p, a)) {
            ++player2Rounds, ++totalRounds;
        } else if (Beats(a, c)) {
            ++player1Rounds, ++totalRounds;
        } else if (Beats(c, a)) {
            ++botRounds, ++totalRounds;
        }
    }

    if (player1Rounds == 2 || player2Rounds == 2 || botRounds == 2 || totalRounds == 3) {
        hasWon = true;
    }
}

void GameManager::ClearMatch() {
    player1Choose = player1Choose2 = player1Choose3 = -1;
    player2Choose = player2Choose2 = player2Choose3 = -1;
    botChoose = botChoose2 = botChoose3 = -1;
    hasWon = false;
    player1Rounds = player2Rounds = botRounds = totalRounds = 0;
}

void GameManager::NewMatch() {
    engine().Service<Sound>()->UI2->Play();
    if (hasWon) {
        ClearMatch();
    }
    player1Turn = true;
    player2Turn = false;
    engine().LoadScene(scene::kPlayerOneTurn);
}

void GameManager::BackToMenu() {
    UncountUnplayedChoice();
    ClearMatch();
    player1Turn = true;
    player2Turn = false;
    engine().LoadScene(scene::kMenu);
}

void GameManager::UncountUnplayedChoice() {
    const std::int32_t hand = std::exchange(unplayed_, -1);
    Stats& stats = *engine().Service<Stats>();
    if (hand == kScissor) {
        stats.MinusScissorCount();
    } else if (hand == kPaper) {
        stats.MinusPaperCount();
    } else if (hand == kRock) {
        stats.MinusRockCount();
    }
}

void GameManager::ToStats() {
    engine().Service<Sound>()->UI2->Play();
    engine().LoadScene(scene::kStats);
    engine().Service<Stats>()->LoadDuo();
    engine().Service<Stats>()->LoadSolo();
}

void GameManager::ToCredtis() {
    engine().Service<Sound>()->UI2->Play();
    engine().LoadScene(scene::kCredits);
}

} // namespace rps
