#include "computer/Ensemble.hpp"

#include "platform/Random.hpp"
#include "rules/Hands.hpp"

#include <bit>
#include <cmath>

namespace rps {

namespace {

// Windows of the hand frequencies, from a habit of the moment to the whole history.
constexpr std::array<std::size_t, 4> kWindows{5, 20, 100, Ensemble::kKept};
// Each predictor's place in a side's block of forecasts.
constexpr std::size_t kFirstOwn = kWindows.size();
constexpr std::size_t kFirstPairs = kFirstOwn + 3;
constexpr std::size_t kReaction = kFirstPairs + 3;
constexpr std::size_t kMatchOwn = kReaction + 1;
constexpr std::size_t kMatchPairs = kMatchOwn + 1;
constexpr std::size_t kPerSide = kMatchPairs + 1;

// How fast the chains forget what followed a context: a player's habits change.
constexpr float kChainDecay = 0.8f;
// How fast a strategy's record fades: about the last fifty rounds count.
constexpr float kScoreDecay = 0.98f;
// ... and the longer memory that tells a steady bias from luck: about the last two hundred.
constexpr float kLongDecay = 0.995f;
// How far above chance a record must stand, in standard deviations of a record made by chance,
// before its strategy is played. Below it the computer plays as fairly as the fair one.
constexpr float kConfidence = 2.5f;
constexpr float kLongConfidence = 3.0f;
// The record of the suggestions the computer acted on, and how far below even it may fall before
// the computer stops trusting its strategies: a player who leads it on and then beats its
// prediction meets the fair computer until the record has faded.
constexpr float kTrustDecay = 0.99f;
constexpr float kDistrust = -2.0f;
// The longest stretch of the history matched against the latest rounds.
constexpr std::size_t kLongestMatch = 24;

// Hands here run 0 to 2 (Scissor, Paper, Rock): x beats y when y follows x.
constexpr bool Wins(int x, int y) {
    return y == (x + 1) % 3;
}

// The outcome of a round for the side that played `own`: 0 drawn, 1 won, 2 lost.
constexpr std::size_t OutcomeFor(int own, int other) {
    if (own == other) {
        return 0;
    }
    return Wins(own, other) ? 1 : 2;
}

// The context made of the last `order` entries of a sequence, each of `base` values.
std::size_t ContextOf(const std::vector<std::uint8_t>& seq, std::size_t order, std::size_t base) {
    std::size_t context = 0;
    for (std::size_t i = seq.size() - order; i < seq.size(); ++i) {
        context = context * base + seq[i];
    }
    return context;
}

// The index of what followed the latest occurrence of the longest earlier stretch equal to the
// sequence's end, or -1 when even its last entry never occurred before.
int LongestMatch(const std::vector<std::uint8_t>& seq) {
    const std::size_t n = seq.size();
    std::size_t best = 0;
    int at = -1;
    for (std::size_t j = n; j-- > 1;) {
        std::size_t length = 0;
        while (length < kLongestMatch && length < j && seq[j - 1 - length] == seq[n - 1 - length]) {
            ++length;
        }
        if (length > best) {
            best = length;
            at = static_cast<int>(j);
            if (length == kLongestMatch) {
                break;
            }
        }
    }
    return at;
}

// The most frequent of three counts, or -1 when all are zero. Ties go to the lowest hand.
template <class T> int MostFrequent(const std::array<T, 3>& counts) {
    int best = -1;
    T most = 0;
    for (int h = 0; h < 3; ++h) {
        if (counts[h] > most) {
            most = counts[h];
            best = h;
        }
    }
    return best;
}

} // namespace

void Ensemble::Table::Add(std::size_t context, int next, float decay) {
    if (counts.empty()) {
        counts.assign(contexts * 3, 0.0f);
    }
    float* row = &counts[context * 3];
    for (int h = 0; h < 3; ++h) {
        row[h] *= decay;
    }
    row[next] += 1.0f;
}

int Ensemble::Table::Predict(std::size_t context) const {
    if (counts.empty()) {
        return -1; // as all three counts at zero would say
    }
    const float* row = &counts[context * 3];
    return MostFrequent(std::array<float, 3>{row[0], row[1], row[2]});
}

Ensemble::Side::Side()
    : own{Table(3), Table(9), Table(27)}, pairs{Table(9), Table(81), Table(729)}, reaction(3) {}

std::size_t Ensemble::PredictorCount() {
    return 2 * kPerSide;
}

Ensemble::Ensemble() : forecast_(PredictorCount(), -1), strategies_(StrategyCount()) {}

void Ensemble::Learn(Side& side, const std::vector<std::uint8_t>& subject,
                     const std::vector<std::uint8_t>& other, int next) {
    const std::size_t n = subject.size();
    for (std::size_t w = 0; w < kWindows.size(); ++w) {
        ++side.windows[w][next];
        if (n >= kWindows[w]) {
            --side.windows[w][subject[n - kWindows[w]]];
        }
    }
    for (std::size_t order = 1; order <= 3 && order <= n; ++order) {
        side.own[order - 1].Add(ContextOf(subject, order, 3), next, kChainDecay);
        side.pairs[order - 1].Add(ContextOf(pairs_, order, 9), next, kChainDecay);
    }
    if (n >= 1) {
        const int last = subject.back();
        side.reaction.Add(OutcomeFor(last, other.back()), (next - last + 3) % 3, kChainDecay);
    }
}

void Ensemble::Forecast(const Side& side, const std::vector<std::uint8_t>& subject,
                        const std::vector<std::uint8_t>& other, int* out) const {
    const std::size_t n = subject.size();
    for (std::size_t w = 0; w < kWindows.size(); ++w) {
        out[w] = MostFrequent(side.windows[w]);
    }
    for (std::size_t order = 1; order <= 3; ++order) {
        out[kFirstOwn + order - 1] =
            n >= order ? side.own[order - 1].Predict(ContextOf(subject, order, 3)) : -1;
        out[kFirstPairs + order - 1] =
            n >= order ? side.pairs[order - 1].Predict(ContextOf(pairs_, order, 9)) : -1;
    }
    out[kReaction] = -1;
    if (n >= 1) {
        const int last = subject.back();
        if (const int shift = side.reaction.Predict(OutcomeFor(last, other.back())); shift >= 0) {
            out[kReaction] = (last + shift) % 3;
        }
    }
    const int own = LongestMatch(subject);
    out[kMatchOwn] = own >= 0 ? subject[static_cast<std::size_t>(own)] : -1;
    const int pair = LongestMatch(pairs_);
    out[kMatchPairs] = pair >= 0 ? subject[static_cast<std::size_t>(pair)] : -1;
}

void Ensemble::ForecastAll() {
    Forecast(playerSide_, player_, computer_, &forecast_[0]);
    Forecast(computerSide_, computer_, player_, &forecast_[kPerSide]);
}

float Ensemble::Key(const Strategy& s) {
    // The long record, scaled to the short one's number of rounds, steadies the choice against
    // a biased player; the short one still moves first when the player changes habit.
    constexpr float kLongScale = (1 - kLongDecay) / (1 - kScoreDecay);
    return s.wins - s.losses + kLongScale * (s.longWins - s.longLosses);
}

void Ensemble::Observe(int player, int computer) {
    if (!rules::IsHand(player) || !rules::IsHand(computer)) {
        return;
    }
    const int p = player - 1;
    const int c = computer - 1;
    // Only the suggestions that were in effect are judged, so that a player cannot win back the
    // computer's trust with the rounds it plays fair. The suggestion is judged rather than the
    // hand played: a round the fair computer played tells the same about the strategies.
    if (const unsigned suggested = Candidates(); suggested != kAllHands) {
        float result = 0;
        for (int hand = 0; hand < 3; ++hand) {
            if ((suggested & (1u << static_cast<unsigned>(hand))) != 0) {
                result += Wins(hand, p) ? 1.0f : Wins(p, hand) ? -1.0f : 0.0f;
            }
        }
        trust_ += result / static_cast<float>(std::popcount(suggested));
    }
    trust_ *= kTrustDecay;
    for (std::size_t b = 0; b < forecast_.size(); ++b) {
        for (int shift = 0; shift < 3; ++shift) {
            Strategy& s = strategies_[b * 3 + static_cast<std::size_t>(shift)];
            s.wins *= kScoreDecay;
            s.losses *= kScoreDecay;
            s.longWins *= kLongDecay;
            s.longLosses *= kLongDecay;
            if (forecast_[b] < 0) {
                continue;
            }
            const int move = (forecast_[b] + shift) % 3;
            if (Wins(move, p)) {
                s.wins += 1.0f;
                s.longWins += 1.0f;
            } else if (Wins(p, move)) {
                s.losses += 1.0f;
                s.longLosses += 1.0f;
            }
        }
    }
    // The pairs are seen from the player's side by both sides' chains: a context is the same
    // stretch of play whoever is predicted.
    Learn(playerSide_, player_, computer_, p);
    Learn(computerSide_, computer_, player_, c);
    player_.push_back(static_cast<std::uint8_t>(p));
    computer_.push_back(static_cast<std::uint8_t>(c));
    pairs_.push_back(static_cast<std::uint8_t>(p * 3 + c));
    if (player_.size() > kKept) {
        player_.erase(player_.begin());
        computer_.erase(computer_.begin());
        pairs_.erase(pairs_.begin());
    }
    ForecastAll();
}

unsigned Ensemble::Candidates() const {
    return trust_ > kDistrust ? Suggestion() : kAllHands;
}

unsigned Ensemble::Suggestion() const {
    float best = 0;
    std::size_t bestAt = strategies_.size();
    for (std::size_t s = 0; s < strategies_.size(); ++s) {
        if (forecast_[s / 3] < 0) {
            continue;
        }
        if (const float key = Key(strategies_[s]); bestAt == strategies_.size() || key > best) {
            best = key;
            bestAt = s;
        }
    }
    if (bestAt == strategies_.size()) {
        return kAllHands;
    }
    const Strategy& top = strategies_[bestAt];
    const float shortLead = top.wins - top.losses;
    const float longLead = top.longWins - top.longLosses;
    if (shortLead / std::sqrt(top.wins + top.losses + 1.0f) < kConfidence &&
        longLead / std::sqrt(top.longWins + top.longLosses + 1.0f) < kLongConfidence) {
        return kAllHands;
    }
    unsigned hands = 0;
    for (std::size_t s = 0; s < strategies_.size(); ++s) {
        if (forecast_[s / 3] >= 0 && Key(strategies_[s]) == best) {
            hands |= 1u << static_cast<unsigned>((forecast_[s / 3] + static_cast<int>(s % 3)) % 3);
        }
    }
    return hands;
}

int ChooseFrom(unsigned candidates, platform::Random& random) {
    if ((candidates & Ensemble::kAllHands) == Ensemble::kAllHands || candidates == 0) {
        return random.Range(1, 4);
    }
    const int count = std::popcount(candidates);
    int pick = count > 1 ? random.Range(0, count) : 0;
    for (int hand = 1; hand <= 3; ++hand) {
        if ((candidates & (1u << static_cast<unsigned>(hand - 1))) != 0 && pick-- == 0) {
            return hand;
        }
    }
    return random.Range(1, 4);
}

} // namespace rps
