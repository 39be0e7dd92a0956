#include "computer/Insight.hpp"

#include "computer/Learner.hpp"
#include "computer/SoloHistory.hpp"
#include "rules/Hands.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace rps {

namespace {

// The latest rounds a habit is read from: habits change, and the screen says what holds now.
constexpr std::size_t kRecent = 300;
// How often a context must have come before what followed it counts, how far above chance
// (in standard deviations) a habit must stand, and the least share it must have to be told.
constexpr int kLeastSeen = 8;
constexpr double kStandsOut = 2.5;
constexpr double kLeastShare = 0.5;
// A favourite hand is told as giving the player away from this share on.
constexpr int kTellingFavourite = 40;

// The hand's name as the statistics screen writes it: "Rock", "Paper", "Scissors".
std::string HandName(int hand) {
    const rules::HandNames* names = rules::NamesOf(hand);
    return names != nullptr ? std::string(names->object) : "";
}

// The hand that beats h.
int BeaterOf(int h) {
    for (const rules::HandNames& names : rules::kHands) {
        if (const std::int32_t x = rules::ValueOf(names.hand); rules::Beats(x, h)) {
            return x;
        }
    }
    return 0;
}

// How the next hand relates to an earlier one: the same, the one that beats it, the one it
// beats.
int Relation(int next, int earlier) {
    return next == earlier ? 0 : next == BeaterOf(earlier) ? 1 : 2;
}

// The hand in relation r to h (see Relation).
int HandOf(int r, int h) {
    return r == 0 ? h : r == 1 ? BeaterOf(h) : BeaterOf(BeaterOf(h));
}

// How often a context came, how often the hand in question followed, and how often and how
// variably it would have by the player's shares of hands alone.
struct Count {
    int seen = 0;
    int followed = 0;
    double expected = 0;
    double variance = 0;
    void Saw(double chance) {
        ++seen;
        expected += chance;
        variance += chance * (1 - chance);
    }
};

struct Candidate {
    Count count;
    std::string habit;
    std::string brief;
};

int Percent(int part, int whole) {
    return static_cast<int>(std::lround(100.0 * part / whole));
}

} // namespace

Insight ReadInsight(const SoloHistory& history, const Learner& learner) {
    Insight insight;
    const auto& rounds = history.rounds;
    if (!rounds.empty()) {
        std::array<int, 4> hands{};
        for (const SoloRound& r : rounds) {
            ++hands[static_cast<std::size_t>(r.player)];
        }
        for (int h = 1; h <= 3; ++h) {
            if (hands[static_cast<std::size_t>(h)] >
                hands[static_cast<std::size_t>(insight.favourite)]) {
                insight.favourite = h;
            }
        }
        insight.favouritePercent = Percent(hands[static_cast<std::size_t>(insight.favourite)],
                                           static_cast<int>(rounds.size()));
    }

    // What followed each outcome, and each of the computer's hands, in the latest rounds. A hit
    // is weighed against how often the player plays the hand it names anyway: a player fond of
    // Rock plays "the hand my last one beats" often when the computer keeps playing Paper.
    const std::size_t first = rounds.size() > kRecent ? rounds.size() - kRecent : 0;
    std::array<double, 4> share{};
    for (std::size_t i = first; i < rounds.size(); ++i) {
        share[static_cast<std::size_t>(rounds[i].player)] +=
            1.0 / static_cast<double>(rounds.size() - first);
    }
    std::array<std::array<Count, 3>, 3> afterOutcome{};
    std::array<Count, 3> afterMine{};
    for (std::size_t i = first + 1; i < rounds.size(); ++i) {
        const SoloRound& before = rounds[i - 1];
        const int next = rounds[i].player;
        const auto outcome = static_cast<std::size_t>(before.outcome);
        for (int r = 0; r < 3; ++r) {
            afterOutcome[outcome][static_cast<std::size_t>(r)].Saw(
                share[static_cast<std::size_t>(HandOf(r, before.player))]);
            afterMine[static_cast<std::size_t>(r)].Saw(
                share[static_cast<std::size_t>(HandOf(r, before.computer))]);
        }
        ++afterOutcome[outcome][static_cast<std::size_t>(Relation(next, before.player))].followed;
        ++afterMine[static_cast<std::size_t>(Relation(next, before.computer))].followed;
    }
    // The computer's hands first: when the computer wins every round, "after a loss" says the
    // same as they do, less plainly.
    std::vector<Candidate> candidates;
    constexpr std::array<const char*, 3> kMine{"You often copy my last hand",
                                               "You often play the hand that beats my last",
                                               "You often play the hand my last one beats"};
    for (std::size_t r = 0; r < 3; ++r) {
        candidates.push_back({afterMine[r], kMine[r], kMine[r]});
    }
    constexpr std::array<const char*, 3> kAfter{"After a draw", "After a win", "After a loss"};
    constexpr std::array<const char*, 3> kMove{"you keep your hand",
                                               "you change to the hand that beats it",
                                               "you change to the hand it beats"};
    for (std::size_t o = 0; o < 3; ++o) {
        for (std::size_t r = 0; r < 3; ++r) {
            const Count& c = afterOutcome[o][r];
            if (c.seen > 0) {
                const std::string brief = std::string(kAfter[o]) + " " + kMove[r];
                candidates.push_back(
                    {c,
                     brief + " " + std::to_string(Percent(c.followed, c.seen)) + " % of the time",
                     brief});
            }
        }
    }
    double best = kStandsOut;
    for (const Candidate& c : candidates) {
        const Count& n = c.count;
        if (n.seen < kLeastSeen || n.followed < kLeastShare * n.seen || n.variance <= 0) {
            continue;
        }
        const double z = (n.followed - n.expected) / std::sqrt(n.variance);
        if (z > best) {
            best = z;
            insight.habit = c.habit;
            insight.brief = c.brief;
        }
    }

    const float guesses = learner.trustWins() + learner.trustLosses() + learner.trustDraws();
    if (guesses >= 1) {
        insight.guessedPercent =
            static_cast<int>(std::lround(100.0 * learner.trustWins() / guesses));
    }
    return insight;
}

std::string FavouriteLine(const Insight& insight) {
    if (insight.favourite == 0) {
        return "Your favourite hand: none yet";
    }
    return "Your favourite hand: " + HandName(insight.favourite) + ", " +
           std::to_string(insight.favouritePercent) + " % of the time";
}

std::string HabitLine(const Insight& insight) {
    return insight.habit.empty() ? "No habit of yours stands out yet" : insight.habit;
}

std::string GuessesLine(const Insight& insight) {
    if (insight.guessedPercent < 0) {
        return "No guesses lately: I played fair";
    }
    return "My guesses lately: " + std::to_string(insight.guessedPercent) + " % right";
}

std::string GaveAwayLine(const Insight& insight) {
    std::string reason = insight.brief;
    if (reason.empty() && insight.favouritePercent >= kTellingFavourite) {
        reason = "You play " + HandName(insight.favourite) + " " +
                 std::to_string(insight.favouritePercent) + " % of the time";
    }
    if (reason.empty()) {
        return "";
    }
    reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    return "What gave you away: " + reason;
}

} // namespace rps
