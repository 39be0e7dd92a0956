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
// in order, so replaying the same rounds rebuilds the same state.
class Ensemble {
public:
    // Rounds kept for the predictors that look back over the history.
    static constexpr std::size_t kKept = 1000;
    // Every hand, as a set of candidates: what the computer plays when it knows nothing better.
    static constexpr unsigned kAllHands = 0b111;

    Ensemble();

    // The hands to choose from for the next round, bit h-1 for hand h: the one the best strategy
    // of late plays, or all three when no strategy has lately done better than chance.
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
    // so and over the last thousand, and how many rounds in a row it has won.
    struct Strategy {
        float wins = 0;
        float losses = 0;
        float longWins = 0;
        float longLosses = 0;
        // The decayed sums of the squared weights of the rounds each record decided, which
        // give its spread under chance.
        float squares = 0;
        float longSquares = 0;
        int streak = 0;
        // Whether it has won every round it was scored on.
        bool clean = true;
        // Key of the records, made once a round.
        float key = 0;
    };

    // Counts of what followed each context, for one side, fading by `decay` each time the
    // context comes again. The counts are made at the first round learnt: until then every
    // count is zero, and a game that plays no solo round never pays for them.
    struct Table {
        Table(std::size_t contextCount, float fade) : contexts(contextCount), decay(fade) {}
        std::size_t contexts;
        float decay;
        std::vector<float> counts;
        void Add(std::size_t context, int next);
        const float* Row(std::size_t context) const {
            return counts.empty() ? nullptr : &counts[context * 3];
        }
    };

    // For a sequence, the latest earlier stretch equal to its end: lengths[j] is how far the
    // entries before j agree with the last ones, up to a bound, and latest is the j after the
    // longest such stretch, latest first among equals, or -1 when even the last entry never
    // occurred before.
    struct Matches {
        std::vector<std::uint8_t> lengths;
        int latest = -1;
        // Adds an entry to the sequence, and to what matches it.
        void Push(std::vector<std::uint8_t>& seq, std::uint8_t next);
        // After the sequence's oldest entry is dropped.
        void DropOldest();
    };

    // The predictors of one side's next hand (subject), with the other side as opponent.
    struct Side {
        Side();
        std::array<std::array<int, 3>, 4> windows{};
        // The round each hand was last played in, for telling apart hands counted as often.
        std::array<std::size_t, 3> lastPlayed{};
        std::array<Table, 3> own;
        std::array<Table, 3> pairs;
        Table reaction;
        std::array<Table, 3> wholeOwn;
        std::array<Table, 3> wholePairs;
        Table wholeReaction;
        Matches matches;
    };

    static float Key(const Strategy& s, float longDeviations);
    // Whether `a` is to be preferred to `b` as the strategy to play.
    static bool Better(const Strategy& a, const Strategy& b);
    // Whether `a` is to be preferred to `b` among the strategies on a winning streak, the higher
    // rank first: 2 for a clean streak of the player's hands, 1 for one of the computer's, 0 else.
    static bool Steadier(const Strategy& a, int aRank, const Strategy& b, int bRank);
    void Learn(Side& side, const std::vector<std::uint8_t>& subject,
               const std::vector<std::uint8_t>& other, int next);
    void Forecast(const Side& side, const std::vector<std::uint8_t>& subject,
                  const std::vector<std::uint8_t>& other, int* out) const;
    void ForecastAll();

    // Both sides' hands as 0 to 2 (Scissor, Paper, Rock), oldest first, and the pairs of them.
    std::vector<std::uint8_t> player_;
    std::vector<std::uint8_t> computer_;
    std::vector<std::uint8_t> pairs_;
    // Rounds observed in all, kept or not.
    std::size_t observed_ = 0;
    Matches pairsMatches_;
    Side playerSide_;
    Side computerSide_;
    // Each predictor's forecast for the next round, 0 to 2, or -1 when it has none.
    std::vector<int> forecast_;
    std::vector<Strategy> strategies_;
};

// The hand to play from a set of candidates: a uniform draw from 1 to 3, exactly as the fair
// computer draws, when all three are candidates; otherwise one of them.
int ChooseFrom(unsigned candidates, platform::Random& random);

} // namespace rps
