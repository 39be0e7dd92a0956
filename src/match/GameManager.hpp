#pragma once

#include "platform/Component.hpp"
#include "platform/Ref.hpp"
#include "rules/Judges.hpp"
#include "rules/Rounds.hpp"

#include <cstdint>

namespace rps {

// The one match in progress and the commands that move it. Persistent: registers each time it
// is enabled, survives scene loads, and a later duplicate destroys its own component.
class GameManager : public platform::PassiveComponent {
public:
    // The hands, as the choice slots hold them; -1 marks an empty slot.
    using Elements = rules::Hand;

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

    // The nine slots, as the rules read them.
    rules::Board board() const {
        return {{player1Choose, player1Choose2, player1Choose3},
                {player2Choose, player2Choose2, player2Choose3},
                {botChoose, botChoose2, botChoose3}};
    }
    // The round counters, as the rules read them.
    rules::Score score() const { return {player1Rounds, player2Rounds, botRounds, totalRounds}; }

protected:
    void OnEnable() override;

private:
    void ClearMatch();

    // The solo choice counted in the statistics whose round the computer has not played yet;
    // -1 when there is none.
    std::int32_t unplayed_ = -1;
};

} // namespace rps
