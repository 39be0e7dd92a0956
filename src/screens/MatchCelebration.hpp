#pragma once

#include "platform/Ref.hpp"
#include "platform/Widgets.hpp"
#include "rules/Judges.hpp"

namespace rps {

class TurnHandler;

// The end of a decided match on its result screen: as the round's text gives way to the
// match's (the screen's own pause before it), the final score shows over the ring and, when a
// side won, a short burst of confetti falls over the winner, before the buttons come. It follows
// game time: a pause holds it, and sped up it plays faster.
class MatchCelebration : public platform::Component {
public:
    // The result screen's controller, whose timers it follows.
    platform::Ref<TurnHandler> Turns;

    // How long the confetti falls, in seconds of game time.
    static constexpr float kSeconds = 3.2f;

    // Seconds since the celebration began; negative before it has.
    float elapsed() const { return elapsed_; }
    // The side that won the match; None before the celebration and after a drawn match.
    rules::MatchOutcome winner() const { return winner_; }

protected:
    void OnFrame() override;

private:
    void Begin();

    float elapsed_ = -1;
    rules::MatchOutcome winner_ = rules::MatchOutcome::None;
};

} // namespace rps
