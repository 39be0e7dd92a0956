#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {
class Random;
}

namespace rps {

// The clever computer's judgement: many predictors of the player's next hand, each scored on
// the rounds it would have played, and the hands the best of them would play now. Hands are the
// game's values (Scissor 1, Paper 2, Rock 3). Everything here follows from the rounds observed,
// in order, so replaying a saved history rebuilds the same state.
class Ensemble {
public:
    // Rounds kept for the predictors that look back over the history.
    static constexpr std::size_t kKept = 1000;
    // Every hand, as a set of candidates: what the computer plays when it knows nothing better.
    static constexpr unsigned kAllHands = 0b111;

    Ensemble();

    // The hands to choose from for the next round, bit h-1 for hand h: those the best strategy
    // of late plays, or all three when no strategy has lately done better than chance or the
    // suggestions acted on have lately been losing.
    unsigned Candidates() const;
    // Learns from a round: scores every strategy on it, then updates the predictors. Hands
    // outside 1 to 3 are ignored.
    void Observe(int player, int computer);

    // Rounds observed and still kept, at most kKept.
    std::size_t rounds() const { return player_.size(); }

    // How many predictors and strategies there are.
    static std::size_t PredictorCount();
    static std::size_t StrategyCount() { return PredictorCount() * 3; }

private:
    // A strategy: a predictor's forecast of the player's hand (or of the computer's own, as the
    // player might foresee it), turned by a fixed shift into the hand to play. It keeps the
    // decayed wins and losses of the hands it would have played, over the last fifty rounds or
    // so and over the last few hundred.
    struct Strategy {
        float wins = 0;
        float losses = 0;
        float longWins = 0;
        float longLosses = 0;
    };

    // Decayed counts of what followed each context, for one side. The counts are made at the
    // first round learnt: until then every count is zero, and a game that plays no solo round
    // never pays for them.
    struct Table {
        explicit Table(std::size_t contextCount) : contexts(contextCount) {}
        std::size_t contexts;
        std::vector<float> counts;
        void Add(std::size_t context, int next, float decay);
        // The most frequent next hand, or -1 for a context never seen.
        int Predict(std::size_t context) const;
    };

    // The predictors of one side's next hand (subject), with the other side as opponent.
    struct Side {
        Side();
        std::array<std::array<int, 3>, 4> windows{};
        std::array<Table, 3> own;
        std::array<Table, 3> pairs;
        Table reaction;
    };

    static float Key(const Strategy& s);
    // What the best strategy would play, or all hands when none is better than chance lately.
    unsigned Suggestion() const;
    void Learn(Side& side, const std::vector<std::uint8_t>& subject,
               const std::vector<std::uint8_t>& other, int next);
    void Forecast(const Side& side, const std::vector<std::uint8_t>& subject,
                  const std::vector<std::uint8_t>& other, int* out) const;
    void ForecastAll();

    // Both sides' hands as 0 to 2 (Scissor, Paper, Rock), oldest first, and the pairs of them.
    std::vector<std::uint8_t> player_;
    std::vector<std::uint8_t> computer_;
    std::vector<std::uint8_t> pairs_;
    Side playerSide_;
    Side computerSide_;
    // Each predictor's forecast for the next round, 0 to 2, or -1 when it has none.
    std::vector<int> forecast_;
    std::vector<Strategy> strategies_;
    // The decayed wins less losses of the suggestions acted on.
    float trust_ = 0;
};

// The hand to play from a set of candidates: a uniform draw from 1 to 3, exactly as the fair
// computer draws, when all three are candidates; otherwise one of them.
int ChooseFrom(unsigned candidates, platform::Random& random);

} // namespace rps
