#include "computer/Learner.hpp"

#include "computer/SoloHistory.hpp"

#include <algorithm>
#include <bit>

namespace rps {

namespace {

// The record of the suggestions acted on, and how far its losses may outrun its wins before
// the computer stops trusting its strategies: by a couple of rounds, and by more than chance
// would explain. A player who sees the prediction coming meets the fair computer for hundreds
// of rounds; the long memory keeps such a player from winning back a round or two at each
// return, and a player whose habit the computer reads well from losing its trust to bad luck.
constexpr float kTrustDecay = 0.999f;
constexpr float kDistrust = 2.0f;
constexpr float kDistrustDeviations = 2.5f;

} // namespace

std::uint64_t Learner::WindowStart(std::uint64_t played) {
    const std::uint64_t steps = played / kStep;
    return steps < 2 ? 0 : (steps - 1) * kStep;
}

unsigned Learner::Candidates() const {
    const float deficit = trustLosses_ - trustWins_;
    const bool distrusted = deficit > kDistrust &&
                            deficit * deficit > kDistrustDeviations * kDistrustDeviations *
                                                    (trustWins_ + trustLosses_) / (1 + kTrustDecay);
    return distrusted ? Ensemble::kAllHands : current_.Candidates();
}

void Learner::Observe(int player, int computer) {
    if (player < 1 || player > 3 || computer < 1 || computer > 3) {
        return;
    }
    // Only the suggestions that were in effect are judged, so that a player cannot win back the
    // computer's trust with the rounds it plays fair. The suggestion is judged rather than the
    // hand played: a round the fair computer played tells the same about the strategies.
    if (const unsigned suggested = Candidates(); suggested != Ensemble::kAllHands) {
        float won = 0;
        float lost = 0;
        for (int hand = 1; hand <= 3; ++hand) {
            if ((suggested & (1u << static_cast<unsigned>(hand - 1))) != 0) {
                const SoloOutcome outcome = OutcomeOf(player, hand);
                won += outcome == SoloOutcome::ComputerWon ? 1.0f : 0.0f;
                lost += outcome == SoloOutcome::PlayerWon ? 1.0f : 0.0f;
            }
        }
        const auto share = static_cast<float>(std::popcount(suggested));
        trustWins_ += won / share;
        trustLosses_ += lost / share;
        trustDraws_ += (share - won - lost) / share;
    }
    trustWins_ *= kTrustDecay;
    trustLosses_ *= kTrustDecay;
    trustDraws_ *= kTrustDecay;

    current_.Observe(player, computer);
    if (played_ >= kStep) {
        younger_.Observe(player, computer);
    }
    ++played_;
    if (played_ % kStep == 0) {
        if (played_ >= 2 * kStep) {
            current_ = std::move(younger_);
        }
        younger_ = Ensemble();
    }
}

Learner Learner::Of(const SoloHistory& history) {
    // The window starts at a multiple of kStep, where both judgements start afresh: from there
    // on the rounds are learnt exactly as they were in play. A file holds every round up to
    // its limit, so the start is among them; a history short of rounds is learnt from what it
    // has.
    const std::uint64_t played = std::max<std::uint64_t>(history.played, history.rounds.size());
    const std::uint64_t first = played - history.rounds.size();
    const std::uint64_t start = std::max(WindowStart(played), first);
    Learner learner(start);
    for (std::uint64_t i = start; i < played; ++i) {
        const SoloRound& round = history.rounds[static_cast<std::size_t>(i - first)];
        learner.Observe(round.player, round.computer);
    }
    // The record of trust goes back beyond the window: a history whose window has moved keeps
    // it, one whose window has not holds every round it was made of.
    if (history.trustKept) {
        learner.trustWins_ = history.trustWins;
        learner.trustLosses_ = history.trustLosses;
        learner.trustDraws_ = history.trustDraws;
    }
    return learner;
}

} // namespace rps
