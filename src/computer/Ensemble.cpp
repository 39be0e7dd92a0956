#include "computer/Ensemble.hpp"

#include "platform/Random.hpp"
#include "rules/Hands.hpp"

#include <algorithm>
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
// The same chains and reaction, counted over every round: a habit of the whole history.
constexpr std::size_t kFirstWholeOwn = kReaction + 1;
constexpr std::size_t kFirstWholePairs = kFirstWholeOwn + 3;
constexpr std::size_t kWholeReaction = kFirstWholePairs + 3;
constexpr std::size_t kMatchOwn = kWholeReaction + 1;
constexpr std::size_t kMatchPairs = kMatchOwn + 1;
// The hand of 1 to kLongestPeriod rounds before: a cycle read as soon as it has come round once,
// where the chains still meet contexts they have never seen.
constexpr std::size_t kFirstPeriod = kMatchPairs + 1;
constexpr std::size_t kLongestPeriod = 7;
constexpr std::size_t kPerSide = kFirstPeriod + kLongestPeriod;

// How fast the fast chains forget what followed a context: a player's habits change.
constexpr float kChainDecay = 0.8f;
// How fast a strategy's record fades: about the last fifty rounds count.
constexpr float kScoreDecay = 0.98f;
// ... and the longer memory that tells a steady bias from luck: about the last thousand.
constexpr float kLongDecay = 0.999f;
// How far above chance a record must stand, in standard deviations of a record made by chance,
// before its strategy is played. Below it the computer plays as fairly as the fair one. With
// about a hundred and fifty strategies to choose from, the best of them stands two or three
// deviations up by luck alone, and the long records wander slowly, so they are held higher.
constexpr float kConfidence = 4.0f;
constexpr float kLongConfidence = 4.5f;
// The player's favourite hand over the whole history is a single forecast, not the best of many,
// and the habit most players have: its long record needs less to stand out of chance, which
// reads a mild favourite hundreds of rounds sooner.
constexpr std::size_t kFavourite = kWindows.size() - 1;
constexpr float kFavouriteConfidence = 2.75f;
// A strategy that has won every round since it first had a forecast is played after this many
// wins in a row: a deterministic habit is read within a few rounds. One that has missed before
// needs a longer streak, which a player without habits gives only by rare luck.
// The clean streak must also span a third of the rounds seen: a predictor that first forecasts
// late, as the rarer contexts come, has had no chance to miss yet.
constexpr int kCleanStreak = 2;
constexpr std::size_t kCleanShare = 3;
constexpr int kStreak = 10;
// The longest stretch of the history matched against the latest rounds.
constexpr std::uint8_t kLongestMatch = 24;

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

// The most frequent of three counts; between equal counts the one the tie-breaks favour, and
// -1 when they cannot tell or every count is zero. No hand is favoured for its own sake, so a
// player without habits draws forecasts of every hand alike.
template <class T, class U> int MostFrequent(const T* counts, const U* tieBreaks) {
    int best = -1;
    for (int h = 0; h < 3; ++h) {
        if (counts[h] > 0 && (best < 0 || counts[h] > counts[best])) {
            best = h;
        }
    }
    for (int h = 0; h < 3 && best >= 0; ++h) {
        if (h == best || counts[h] != counts[best]) {
            continue;
        }
        if (tieBreaks == nullptr || tieBreaks[h] == tieBreaks[best]) {
            return -1;
        }
        best = tieBreaks[h] > tieBreaks[best] ? h : best;
    }
    return best;
}

} // namespace

void Ensemble::Matches::Push(std::vector<std::uint8_t>& seq, std::uint8_t next) {
    // The stretch ending at j-1 grows by one where seq[j-1] is the new entry, and ends there
    // otherwise: each round costs one pass, not a comparison of every stretch anew.
    const std::size_t n = seq.size();
    lengths.push_back(0);
    latest = -1;
    std::uint8_t best = 0;
    for (std::size_t j = n; j >= 1; --j) {
        const auto grown = static_cast<std::uint8_t>(std::min(lengths[j - 1] + 1, +kLongestMatch));
        lengths[j] = seq[j - 1] == next ? grown : 0;
        if (lengths[j] > best) {
            best = lengths[j];
            latest = static_cast<int>(j);
        }
    }
    lengths[0] = 0;
    seq.push_back(next);
}

void Ensemble::Matches::DropOldest() {
    lengths.erase(lengths.begin());
    latest = -1;
    std::uint8_t best = 0;
    for (std::size_t j = lengths.size(); j-- > 1;) {
        // A stretch now reaches back at most to the new first entry.
        if (lengths[j] > j) {
            lengths[j] = static_cast<std::uint8_t>(j);
        }
        if (lengths[j] > best) {
            best = lengths[j];
            latest = static_cast<int>(j);
        }
    }
    if (!lengths.empty()) {
        lengths[0] = 0;
    }
}

void Ensemble::Table::Add(std::size_t context, int next) {
    if (counts.empty()) {
        counts.assign(contexts * 3, 0.0f);
    }
    float* row = &counts[context * 3];
    for (int h = 0; h < 3; ++h) {
        row[h] *= decay;
    }
    row[next] += 1.0f;
}

Ensemble::Side::Side()
    : own{Table(3, kChainDecay), Table(9, kChainDecay), Table(27, kChainDecay)},
      pairs{Table(9, kChainDecay), Table(81, kChainDecay), Table(729, kChainDecay)},
      reaction(3, kChainDecay), wholeOwn{Table(3, 1), Table(9, 1), Table(27, 1)},
      wholePairs{Table(9, 1), Table(81, 1), Table(729, 1)}, wholeReaction(3, 1) {}

std::size_t Ensemble::PredictorCount() {
    return 2 * kPerSide;
}

Ensemble::Ensemble() : forecast_(PredictorCount(), -1), strategies_(StrategyCount()) {}

void Ensemble::Learn(Side& side, const std::vector<std::uint8_t>& subject,
                     const std::vector<std::uint8_t>& other, int next) {
    const std::size_t n = subject.size();
    for (std::size_t w = 0; w < kWindows.size(); ++w) {
        ++side.windows[w][static_cast<std::size_t>(next)];
        if (n >= kWindows[w]) {
            --side.windows[w][subject[n - kWindows[w]]];
        }
    }
    side.lastPlayed[static_cast<std::size_t>(next)] = observed_ + 1;
    for (std::size_t order = 1; order <= 3 && order <= n; ++order) {
        const std::size_t own = ContextOf(subject, order, 3);
        const std::size_t pair = ContextOf(pairs_, order, 9);
        side.own[order - 1].Add(own, next);
        side.pairs[order - 1].Add(pair, next);
        side.wholeOwn[order - 1].Add(own, next);
        side.wholePairs[order - 1].Add(pair, next);
    }
    if (n >= 1) {
        const int last = subject.back();
        const std::size_t outcome = OutcomeFor(last, other.back());
        side.reaction.Add(outcome, (next - last + 3) % 3);
        side.wholeReaction.Add(outcome, (next - last + 3) % 3);
    }
}

void Ensemble::Forecast(const Side& side, const std::vector<std::uint8_t>& subject,
                        const std::vector<std::uint8_t>& other, int* out) const {
    const std::size_t n = subject.size();
    for (std::size_t w = 0; w < kWindows.size(); ++w) {
        out[w] = MostFrequent(side.windows[w].data(), side.lastPlayed.data());
    }
    const auto predict = [](const Table& whole, const Table* fast, std::size_t context) {
        const float* row = whole.Row(context);
        if (row == nullptr) {
            return -1;
        }
        return MostFrequent(row, fast != nullptr ? fast->Row(context) : nullptr);
    };
    for (std::size_t order = 1; order <= 3; ++order) {
        const std::size_t i = order - 1;
        if (n < order) {
            out[kFirstOwn + i] = out[kFirstPairs + i] = -1;
            out[kFirstWholeOwn + i] = out[kFirstWholePairs + i] = -1;
            continue;
        }
        const std::size_t own = ContextOf(subject, order, 3);
        const std::size_t pair = ContextOf(pairs_, order, 9);
        out[kFirstOwn + i] = predict(side.own[i], nullptr, own);
        out[kFirstPairs + i] = predict(side.pairs[i], nullptr, pair);
        out[kFirstWholeOwn + i] = predict(side.wholeOwn[i], &side.own[i], own);
        out[kFirstWholePairs + i] = predict(side.wholePairs[i], &side.pairs[i], pair);
    }
    out[kReaction] = out[kWholeReaction] = -1;
    if (n >= 1) {
        const int last = subject.back();
        const std::size_t outcome = OutcomeFor(last, other.back());
        if (const int shift = predict(side.reaction, nullptr, outcome); shift >= 0) {
            out[kReaction] = (last + shift) % 3;
        }
        if (const int shift = predict(side.wholeReaction, &side.reaction, outcome); shift >= 0) {
            out[kWholeReaction] = (last + shift) % 3;
        }
    }
    const int own = side.matches.latest;
    out[kMatchOwn] = own >= 0 ? subject[static_cast<std::size_t>(own)] : -1;
    const int pair = pairsMatches_.latest;
    out[kMatchPairs] = pair >= 0 ? subject[static_cast<std::size_t>(pair)] : -1;
    for (std::size_t period = 1; period <= kLongestPeriod; ++period) {
        out[kFirstPeriod + period - 1] = n >= period ? subject[n - period] : -1;
    }
}

void Ensemble::ForecastAll() {
    Forecast(playerSide_, player_, computer_, &forecast_[0]);
    Forecast(computerSide_, computer_, player_, &forecast_[kPerSide]);
}

float Ensemble::Key(const Strategy& s, float longDeviations) {
    // How far each record stands above chance, in standard deviations of a record made by
    // chance, less the distance it must stand at to be played. A decayed record of rounds decided
    // by chance, each +1 or -1, spreads by the square root of the sum of its squared weights: the
    // nearer rounds weigh more than the count alone says. The short record moves first when the
    // player changes habit; the long one tells a mild but steady bias from luck.
    const auto above = [](float lead, float squares, float deviations) {
        return squares > 0 ? lead / std::sqrt(squares) - deviations : -deviations;
    };
    return std::max(above(s.wins - s.losses, s.squares, kConfidence),
                    above(s.longWins - s.longLosses, s.longSquares, longDeviations));
}

bool Ensemble::Better(const Strategy& a, const Strategy& b) {
    // Exact ties happen between records that have won every round alike: the longer record is
    // the better evidence, and picking one keeps the computer from splitting between two hands.
    if (a.key != b.key) {
        return a.key > b.key;
    }
    if (const float la = a.longWins - a.longLosses, lb = b.longWins - b.longLosses; la != lb) {
        return la > lb;
    }
    return a.streak > b.streak;
}

bool Ensemble::Steadier(const Strategy& a, int aRank, const Strategy& b, int bRank) {
    // A strategy that has never missed reads a deterministic habit, of the player's own hands
    // first; a longer streak that began after misses is more likely luck.
    if (aRank != bRank) {
        return aRank > bRank;
    }
    if (a.streak != b.streak) {
        return a.streak > b.streak;
    }
    return Better(a, b);
}

void Ensemble::Observe(int player, int computer) {
    if (!rules::IsHand(player) || !rules::IsHand(computer)) {
        return;
    }
    const int p = player - 1;
    const int c = computer - 1;
    for (std::size_t b = 0; b < forecast_.size(); ++b) {
        for (int shift = 0; shift < 3; ++shift) {
            Strategy& s = strategies_[b * 3 + static_cast<std::size_t>(shift)];
            s.wins *= kScoreDecay;
            s.losses *= kScoreDecay;
            s.longWins *= kLongDecay;
            s.longLosses *= kLongDecay;
            s.squares *= kScoreDecay * kScoreDecay;
            s.longSquares *= kLongDecay * kLongDecay;
            if (forecast_[b] < 0) {
                continue;
            }
            const int move = (forecast_[b] + shift) % 3;
            if (Wins(move, p)) {
                s.wins += 1.0f;
                s.longWins += 1.0f;
                s.squares += 1.0f;
                s.longSquares += 1.0f;
                ++s.streak;
            } else {
                if (Wins(p, move)) {
                    s.losses += 1.0f;
                    s.longLosses += 1.0f;
                    s.squares += 1.0f;
                    s.longSquares += 1.0f;
                }
                s.streak = 0;
                s.clean = false;
            }
        }
    }
    for (std::size_t s = 0; s < strategies_.size(); ++s) {
        strategies_[s].key =
            Key(strategies_[s], s / 3 == kFavourite ? kFavouriteConfidence : kLongConfidence);
    }
    // The pairs are seen from the player's side by both sides' chains: a context is the same
    // stretch of play whoever is predicted.
    Learn(playerSide_, player_, computer_, p);
    Learn(computerSide_, computer_, player_, c);
    ++observed_;
    playerSide_.matches.Push(player_, static_cast<std::uint8_t>(p));
    computerSide_.matches.Push(computer_, static_cast<std::uint8_t>(c));
    pairsMatches_.Push(pairs_, static_cast<std::uint8_t>(p * 3 + c));
    if (player_.size() > kKept) {
        for (auto* seq : {&player_, &computer_, &pairs_}) {
            seq->erase(seq->begin());
        }
        playerSide_.matches.DropOldest();
        computerSide_.matches.DropOldest();
        pairsMatches_.DropOldest();
    }
    ForecastAll();
}

unsigned Ensemble::Candidates() const {
    const std::size_t none = strategies_.size();
    std::size_t bestAt = none;
    std::size_t streakAt = none;
    int streakRank = 0;
    for (std::size_t s = 0; s < strategies_.size(); ++s) {
        if (forecast_[s / 3] < 0) {
            continue;
        }
        const Strategy& strategy = strategies_[s];
        if (bestAt == none || Better(strategy, strategies_[bestAt])) {
            bestAt = s;
        }
        // A habit the player follows without fail shows in a streak long before the records
        // stand out of chance: a short one from the first rounds, a longer one later. The
        // short one counts only for the predictors of the player's hands: the computer's own
        // were drawn at random until it read the habit, and a forecast of them right from the
        // start is luck.
        const bool clean = strategy.clean && s < kPerSide * 3;
        const int needed =
            clean ? std::max(kCleanStreak, static_cast<int>(observed_ / kCleanShare)) : kStreak;
        // A clean streak of the computer's own hands, which it need not trust, still ranks above
        // one that began after misses, but below the player's own.
        const int rank = clean ? 2 : strategy.clean ? 1 : 0;
        if (strategy.streak >= needed &&
            (streakAt == none || Steadier(strategy, rank, strategies_[streakAt], streakRank))) {
            streakAt = s;
            streakRank = rank;
        }
    }
    std::size_t play = none;
    if (bestAt != none && strategies_[bestAt].key > 0) {
        play = bestAt;
    }
    if (streakAt != none &&
        (play == none || strategies_[streakAt].streak > strategies_[play].streak)) {
        play = streakAt;
    }
    if (play == none) {
        return kAllHands;
    }
    return 1u << static_cast<unsigned>((forecast_[play / 3] + static_cast<int>(play % 3)) % 3);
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
