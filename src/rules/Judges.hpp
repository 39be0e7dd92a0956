#pragma once

#include "rules/Hands.hpp"
#include "rules/Rounds.hpp"

#include <cstdint>

namespace rules {

// How a round ended. The tests run in this order: the draw, then player one against player
// two, then player one against the computer. In normal play only one opponent slot is filled;
// with both filled the order decides, and the stored counts depend on it.
enum class RoundOutcome {
    Draw,
    PlayerOneBeatsPlayerTwo,
    PlayerTwoBeatsPlayerOne,
    PlayerOneBeatsComputer,
    ComputerBeatsPlayerOne,
    // Nobody beats anybody: an empty or odd slot.
    None,
};

// Player one's hand equals player two's or the computer's.
constexpr bool IsDraw(const RoundHands& h) {
    return h.playerTwo == h.playerOne || h.computer == h.playerOne;
}

// The win tests alone, without the draw: the match core counts a draw and a win apart, so a
// round against two filled opponent slots can count as both.
constexpr RoundOutcome WinnerOf(const RoundHands& h) {
    if (Beats(h.playerOne, h.playerTwo)) {
        return RoundOutcome::PlayerOneBeatsPlayerTwo;
    }
    if (Beats(h.playerTwo, h.playerOne)) {
        return RoundOutcome::PlayerTwoBeatsPlayerOne;
    }
    if (Beats(h.playerOne, h.computer)) {
        return RoundOutcome::PlayerOneBeatsComputer;
    }
    if (Beats(h.computer, h.playerOne)) {
        return RoundOutcome::ComputerBeatsPlayerOne;
    }
    return RoundOutcome::None;
}

// The round judge every screen uses: a draw first, then the win tests.
constexpr RoundOutcome JudgeRound(const RoundHands& h) {
    return IsDraw(h) ? RoundOutcome::Draw : WinnerOf(h);
}

// True when player one won the round, against either opponent.
constexpr bool PlayerOneWon(RoundOutcome outcome) {
    return outcome == RoundOutcome::PlayerOneBeatsPlayerTwo ||
           outcome == RoundOutcome::PlayerOneBeatsComputer;
}

// True when player two or the computer won the round.
constexpr bool OpponentWon(RoundOutcome outcome) {
    return outcome == RoundOutcome::PlayerTwoBeatsPlayerOne ||
           outcome == RoundOutcome::ComputerBeatsPlayerOne;
}

// The rounds counted in a match.
struct Score {
    std::int32_t playerOne = 0;
    std::int32_t playerTwo = 0;
    std::int32_t computer = 0;
    std::int32_t total = 0;
};

// A match is decided once a side has won two rounds or three rounds are counted.
constexpr bool IsDecided(const Score& s) {
    return s.playerOne == 2 || s.playerTwo == 2 || s.computer == 2 || s.total == 3;
}

// Who won a decided match; nobody stores it, every reader works it out from the score.
enum class MatchOutcome { Drawn, PlayerOne, PlayerTwo, Computer, None };

// The match judge, in its order: drawn after three rounds, player one, player two, the
// computer. Only the draw and player one's lead look at the mode; player two's and the
// computer's tests do not, as the side that does not play has no rounds.
constexpr MatchOutcome JudgeMatch(const Score& s, bool duo) {
    const bool three = s.total == 3;
    const std::int32_t other = duo ? s.playerTwo : s.computer;
    if (other == s.playerOne && three) {
        return MatchOutcome::Drawn;
    }
    if (s.playerOne == 2 || (s.playerOne > other && three)) {
        return MatchOutcome::PlayerOne;
    }
    if (s.playerTwo == 2 || (s.playerTwo > s.playerOne && three)) {
        return MatchOutcome::PlayerTwo;
    }
    if (s.computer == 2 || (s.computer > s.playerOne && three)) {
        return MatchOutcome::Computer;
    }
    return MatchOutcome::None;
}

} // namespace rules
