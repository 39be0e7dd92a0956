#pragma once

#include "computer/Ensemble.hpp"
#include "computer/SoloHistory.hpp"

#include <cstddef>
#include <cstdint>

namespace rps {

// What the clever computer knows, learnt only from rounds the history file still holds, so that
// a relaunched game is the same computer as the one that played on. The predictions come from
// a window of the latest 1,000 to 2,000 rounds: two judgements learn side by side, the one in
// use since the start of the window and a younger one since its middle, which takes over when
// the window moves on by 1,000 rounds. The window's place follows from the count of rounds ever
// played. The record of the suggestions acted on outlives the windows, and is saved with them.
class Learner {
public:
    // The rounds between two moves of the window: half of what the history keeps.
    static constexpr std::size_t kStep = SoloHistory::kKept / 2;

    Learner() = default;
    // The computer that played the history's rounds: it relearns the window from the file.
    static Learner Of(const SoloHistory& history);

    // The hands to choose from for the next round, as Ensemble::Candidates says, or all three
    // when the suggestions acted on have lately been losing.
    unsigned Candidates() const;
    // Judges the suggestion in effect on the round, then learns from it. Hands outside 1 to 3
    // are ignored.
    void Observe(int player, int computer);

    // Rounds learnt from in all, and the judgement in use.
    std::uint64_t played() const { return played_; }
    const Ensemble& current() const { return current_; }
    // The decayed wins, losses and draws of the suggestions acted on.
    float trustWins() const { return trustWins_; }
    float trustLosses() const { return trustLosses_; }
    float trustDraws() const { return trustDraws_; }

    // The first round the judgement in use after `played` rounds has learnt from.
    static std::uint64_t WindowStart(std::uint64_t played);

private:
    explicit Learner(std::uint64_t played) : played_(played) {}

    std::uint64_t played_ = 0;
    Ensemble current_;
    Ensemble younger_;
    float trustWins_ = 0;
    float trustLosses_ = 0;
    float trustDraws_ = 0;
};

} // namespace rps
