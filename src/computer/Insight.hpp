#pragma once

#include <string>

namespace rps {

class Learner;
struct SoloHistory;

// What the clever computer has learnt about the player, in words for the player: the computer
// speaks ("You often play the hand that beats my last").
struct Insight {
    // The hand the player chooses most among the rounds kept (1 to 3), and its share in
    // percent; 0 with no rounds.
    int favourite = 0;
    int favouritePercent = 0;
    // The habit that stands out most in the latest rounds, as a sentence, and in a few words
    // for the result screen; empty when none stands out from chance.
    std::string habit;
    std::string brief;
    // The share of its guesses lately that were right, in percent; -1 when it has not guessed
    // lately.
    int guessedPercent = -1;
};

// Reads the history's latest rounds and the learner's record of its guesses.
Insight ReadInsight(const SoloHistory& history, const Learner& learner);

// The lines of the statistics screen under the clever computer's record: the favourite hand,
// the habit and the guesses. Each fits the screen on its own line.
std::string FavouriteLine(const Insight& insight);
std::string HabitLine(const Insight& insight);
std::string GuessesLine(const Insight& insight);
// The result screen's line after a solo match the clever computer won: the habit that gave the
// player away, or the favourite hand when no habit stands out; empty when neither does.
std::string GaveAwayLine(const Insight& insight);

} // namespace rps
