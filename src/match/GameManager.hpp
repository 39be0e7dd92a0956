#pragma once

#include "platform/Component.hpp"
#include "platform/Ref.hpp"

#include <cstdint>

namespace rps {

// The one match in progress and the commands that move it. Persistent: registers each time it
// is enabled, survives scene loads, and a later duplicate destroys its own component.
class GameManager : public platform::PassiveComponent {
public:
    // The hands, as the choice slots hold them; -1 marks an empty slot.
    enum class Elements : std::int32_t { Scissor = 1, Paper = 2, Rock = 3 };

    std::int32_t player1Choose = -1;
    std::int32_t player1Choose2 = -1;
    std::int32_t player1Choose3 = -1;
    std::int32_t player2Choose = -1;
    std::int32_t player2Choose2 = -1;
    std::int32_t player2Choose3 = -1;
    std::int32_t botChoose = -1;
    std::int32_t botChoose2 = -1;
    std::int32_t botChoose3 = -1;
    bool player1Turn = true;
    bool player2Turn = false;
    bool isTwoPlayer = false;
    bool hasWon = false;
    std::int32_t player1Rounds = 0;
    std::int32_t player2Rounds = 0;
    std::int32_t botRounds = 0;
    std::int32_t totalRounds = 0;

    // Sets the mode and opens player one's turn screen.
    void NumberOfPlayers(bool twoPlayer);
    // Records player one's choice, counts it in solo mode, opens the second turn.
    void Player1Choose(int choose);
    // Records player two's choice, in duo mode on player two's turn only.
    void Player2Choose(int choose);
    // Records the computer's choice and opens the result screen: a uniform draw, or the clever
    // computer's hand when the player has picked it.
    void BotChoose();
    // Judges the latest round into the counters and decides the match.
    void RoundOracle();
    // The next round, or a new match after a decided one.
    void NewMatch();
    // Abandons the match and returns to the menu.
    void BackToMenu();
    // Takes back the count of a solo choice whose round will never be played, when the match
    // is left or the game ends during the computer's turn. Once: a second call finds nothing.
    void UncountUnplayedChoice();
    // Opens the statistics screen with freshly loaded statistics.
    void ToStats();
    // Opens the credits (the name is spelled so on purpose: scenes bind it by this name).
    void ToCredtis();

protected:
    void OnEnable() override;

private:
    void ClearMatch();

    // The solo choice counted in the statistics whose round the computer has not played yet;
    // -1 when there is none.
    std::int32_t unplayed_ = -1;
};

// x beats y only for Scissor over Paper, Paper over Rock and Rock over Scissor; an empty slot or
// any value outside 1 to 3 beats nothing and is beaten by nothing.
constexpr bool Beats(std::int32_t x, std::int32_t y) {
    return (x == 1 && y == 2) || (x == 2 && y == 3) || (x == 3 && y == 1);
}

// The round one side's three slots are at: one while the first is filled and the second empty,
// two while the second is filled and the third empty, three once the third is filled; 0 when
// none of these holds.
constexpr int RoundOf(std::int32_t first, std::int32_t second, std::int32_t third) {
    if (first != -1 && second == -1) {
        return 1;
    }
    if (second != -1 && third == -1) {
        return 2;
    }
    return third != -1 ? 3 : 0;
}

// The match's current round: player one's slots set it for every side.
constexpr int CurrentRound(const GameManager& g) {
    return RoundOf(g.player1Choose, g.player1Choose2, g.player1Choose3);
}

// The hands of one round: player one's, player two's and the computer's (-1 for empty).
struct RoundHands {
    std::int32_t playerOne = -1;
    std::int32_t playerTwo = -1;
    std::int32_t computer = -1;
};

// The hands in round 1, 2 or 3; all empty for round 0.
constexpr RoundHands HandsIn(const GameManager& g, int round) {
    switch (round) {
    case 1:
        return {g.player1Choose, g.player2Choose, g.botChoose};
    case 2:
        return {g.player1Choose2, g.player2Choose2, g.botChoose2};
    case 3:
        return {g.player1Choose3, g.player2Choose3, g.botChoose3};
    default:
        return {};
    }
}

// One side's hand now, by that side's own slots: the first while the second is empty, the second
// while the third is, else the third. The fighters show these.
constexpr std::int32_t CurrentHand(std::int32_t first, std::int32_t second, std::int32_t third) {
    if (second == -1) {
        return first;
    }
    return third == -1 ? second : third;
}

} // namespace rps
