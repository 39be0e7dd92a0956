#pragma once

#include "rules/Hands.hpp"

#include <cstdint>

namespace rules {

// One side's three choice slots, round one's first.
struct Slots {
    std::int32_t first = kEmpty;
    std::int32_t second = kEmpty;
    std::int32_t third = kEmpty;
};

// The nine slots of a match. In solo play player two's stay empty, in duo play the computer's.
struct Board {
    Slots playerOne;
    Slots playerTwo;
    Slots computer;
};

// The hands of one round: player one's, player two's and the computer's.
struct RoundHands {
    std::int32_t playerOne = kEmpty;
    std::int32_t playerTwo = kEmpty;
    std::int32_t computer = kEmpty;
};

// The round on display, by player one's slots: one while the first is filled and the second
// empty, two while the second is filled and the third empty, three once the third is filled; 0
// when none of these holds. The announcement, the fighters and the statistics go by it.
constexpr int CurrentRound(const Slots& playerOne) {
    if (playerOne.first != kEmpty && playerOne.second == kEmpty) {
        return 1;
    }
    if (playerOne.second != kEmpty && playerOne.third == kEmpty) {
        return 2;
    }
    return playerOne.third != kEmpty ? 3 : 0;
}

// The round the match core judges, by its own rule: with the first slot filled, the first round
// whose next slot is empty (three when all are filled); with the first empty, three when the
// third is filled, else none (0). It differs from CurrentRound only with the first and third
// slots empty and the second filled, which normal play never reaches.
constexpr int RoundToJudge(const Slots& playerOne) {
    if (playerOne.first != kEmpty) {
        if (playerOne.second == kEmpty) {
            return 1;
        }
        return playerOne.third == kEmpty ? 2 : 3;
    }
    return playerOne.third != kEmpty ? 3 : 0;
}

// The round a turn screen plays, by player one's slots: on player one's turn the one after the
// filled slots, on the second turn the one player one has just chosen in; 0 (the label stays)
// on player one's turn with all three slots filled.
constexpr int TurnRound(const Slots& playerOne, bool secondTurn) {
    if (playerOne.first == kEmpty) {
        return 1;
    }
    if (playerOne.second == kEmpty) {
        return secondTurn ? 1 : 2;
    }
    if (playerOne.third == kEmpty) {
        return secondTurn ? 2 : 3;
    }
    return secondTurn ? 3 : 0;
}

// The hands in round 1, 2 or 3; all empty for any other round.
constexpr RoundHands HandsIn(const Board& board, int round) {
    switch (round) {
    case 1:
        return {board.playerOne.first, board.playerTwo.first, board.computer.first};
    case 2:
        return {board.playerOne.second, board.playerTwo.second, board.computer.second};
    case 3:
        return {board.playerOne.third, board.playerTwo.third, board.computer.third};
    default:
        return {};
    }
}

// The hands of the round on display; all empty when there is none.
constexpr RoundHands CurrentHands(const Board& board) {
    return HandsIn(board, CurrentRound(board.playerOne));
}

// One side's hand now, by that side's own slots: the first while the second is empty, the
// second while the third is, else the third. The fighters show these.
constexpr std::int32_t CurrentHand(const Slots& side) {
    if (side.second == kEmpty) {
        return side.first;
    }
    return side.third == kEmpty ? side.second : side.third;
}

} // namespace rules
