#pragma once

// What the window adds to the result screen's clash beyond its objects: the fighters meeting,
// the impact's flash, shake and sparks, the outcome's sting on the winner, and the match sting's
// sound. All of it is worked out afresh each frame from the fighters' animator states and the
// time they have spent in them, which follow the game's cues, so it keeps in step with the
// timeline at any frame rate; none of it touches an object, so dumps never see it.

#include "look/StageEffects.hpp"
#include "platform/Engine.hpp"

#include <vector>

namespace rps {
class TurnHandler;
}

namespace app {

// Seconds into the clash (the fighters' Win, Lose or Draw state) at which each thing happens:
// the explosion cue sounds 0.04-0.07 s in, the outcome cue 0.5 s in (0.6 s for player one).
inline constexpr float kImpactAt = 0.05f;

// The effects for this frame; empty away from the result screen.
StageEffects ComputeStageEffects(const platform::Engine& engine);

// Tells the one frame of each result screen on which a decided match's text first shows.
class MatchStingWatch {
public:
    // True once per result screen, on the frame the match text shows.
    bool Update(const platform::Engine& engine);

private:
    platform::Ref<rps::TurnHandler> sounded_;
};

} // namespace app
