/*
 * Runs a match as three hand slots for each side, filled in order, and round counters that the
 * rules judge. A round takes Player1Choose, then Player2Choose or BotChoose, then RoundOracle over
 * the filled slots; NewMatch goes on to the next round. A solo choice is counted in the statistics
 * at once and remembered in unplayed_, so that leaving before the computer answers can take it
 * back.
 */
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

// Counts a solo choice of `hand` in the statistics, or takes that count back; a value that is
// no hand counts nothing.
void CountChoice(Stats& stats, std::int32_t hand, bool undo) {
    using Step = void (Stats::*)();
    // Pairs a hand with the calls that add and remove its count, so that counting and undoing
    // share one table and cannot disagree about a hand.
    struct Steps {
        rules::Hand hand;
        Step count;
        Step uncount;
    };
    static constexpr Steps kSteps[] = {
        {rules::Hand::Scissor, &Stats::ScissorCount, &Stats::MinusScissorCount},
        {rules::Hand::Paper, &Stats::PaperCount, &Stats::MinusPaperCount},
        {rules::Hand::Rock, &Stats::RockCount, &Stats::MinusRockCount},
    };
    for (const Steps& steps : kSteps) {
        if (rules::ValueOf(steps.hand) == hand) {
            (stats.*(undo ? steps.uncount : steps.count))();
        }
    }
}

} // namespace

void GameManager::OnEnable() {
    // The registered instance returns here when it is enabled again, so it never comes to the
    // branch that destroys a duplicate.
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
        CountChoice(*engine().Service<Stats>(), choose, false);
        // Kept until BotChoose plays the round; until then UncountUnplayedChoice can still reverse
        // the count made above.
        unplayed_ = choose;
    }
    player1Turn = false;
    player2Turn = true;
    engine().LoadScene(scene::kPlayerTwoTurn);
}

void GameManager::Player2Choose(int choose) {
    if (isTwoPlayer && player2Turn) {
        NextSlot(player2Choose, player2Choose2, player2Choose3) = choose;
        // Dropping the flag makes a second press in the same turn do nothing; otherwise it would
        // fill the slot of the next round.
        player2Turn = false;
    }
}

void GameManager::BotChoose() {
    const auto clever = engine().Service<CleverComputer>();
    // The service may be absent, so it is tested before IsChosen; the plain draw covers both an
    // absent and an unchosen clever computer.
    const int draw =
        clever && clever->IsChosen() ? clever->NextHand() : engine().random().Range(1, 4);
    NextSlot(botChoose, botChoose2, botChoose3) = draw;
    // The round now has both hands, so its count stands even if the match is left from here on.
    unplayed_ = -1;
    player2Turn = false;
    engine().LoadScene(scene::kResult);
}

void GameManager::RoundOracle() {
    const rules::Board slots = board();
    // Round 0 means there is nothing to judge, and the counters stay as they are.
    if (const int round = rules::RoundToJudge(slots.playerOne); round != 0) {
        const rules::RoundHands hands = rules::HandsIn(slots, round);
        if (rules::IsDraw(hands)) {
            ++totalRounds;
        }
        // Independent of the draw above: a draw against one opponent slot and a win against the
        // other count twice.
        switch (rules::WinnerOf(hands)) {
        case rules::RoundOutcome::PlayerOneBeatsPlayerTwo:
        case rules::RoundOutcome::PlayerOneBeatsComputer:
            ++player1Rounds, ++totalRounds;
            break;
        case rules::RoundOutcome::PlayerTwoBeatsPlayerOne:
            ++player2Rounds, ++totalRounds;
            break;
        case rules::RoundOutcome::ComputerBeatsPlayerOne:
            ++botRounds, ++totalRounds;
            break;
        case rules::RoundOutcome::Draw:
        case rules::RoundOutcome::None:
            break;
        }
    }
    // Tested even when no round was judged. The flag is only ever raised here; ClearMatch lowers
    // it.
    if (rules::IsDecided(score())) {
        hasWon = true;
    }
}

// Leaves the mode, the turn flags and unplayed_ alone; callers deal with those themselves.
void GameManager::ClearMatch() {
    player1Choose = player1Choose2 = player1Choose3 = -1;
    player2Choose = player2Choose2 = player2Choose3 = -1;
    botChoose = botChoose2 = botChoose3 = -1;
    hasWon = false;
    player1Rounds = player2Rounds = botRounds = totalRounds = 0;
}

void GameManager::NewMatch() {
    engine().Service<Sound>()->UI2->Play();
    // An undecided match keeps its slots and counters, so the next choice lands in the next empty
    // slot.
    if (hasWon) {
        ClearMatch();
    }
    player1Turn = true;
    player2Turn = false;
    engine().LoadScene(scene::kPlayerOneTurn);
}

void GameManager::BackToMenu() {
    // ClearMatch does not touch unplayed_, so without this call the abandoned choice would stay in
    // the statistics.
    UncountUnplayedChoice();
    ClearMatch();
    player1Turn = true;
    player2Turn = false;
    engine().LoadScene(scene::kMenu);
}

void GameManager::UncountUnplayedChoice() {
    // The exchange empties unplayed_ as it reads it, and -1 matches no hand, which makes a
    // repeated call harmless.
    CountChoice(*engine().Service<Stats>(), std::exchange(unplayed_, -1), true);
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
