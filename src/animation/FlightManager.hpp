#pragma once

#include "platform/Animator.hpp"
#include "platform/Component.hpp"
#include "platform/Object.hpp"
#include "platform/Ref.hpp"

namespace rps {

// The result screen's clash: fighter one and then fighter two fly to their places with flips,
// the track drops onto the mat, and the impact drives the fighters' animation parameters, the
// outcome cues, the loser's knock-off and the end of a decided match. The camera follows the
// moving body. Lives with the result scene; registers on its first frame.
class FlightManager : public platform::Component {
public:
    platform::Ref<platform::Node> wrestler1;
    platform::Ref<platform::Node> wrestler2;
    platform::Ref<platform::Node> wrestlerTrack;
    platform::Ref<platform::Object> wrestler1obj;
    platform::Ref<platform::Object> wrestler2obj;
    platform::Ref<platform::Node> wrestler1Origin;
    platform::Ref<platform::Node> wrestler2Origin;
    platform::Ref<platform::Node> wrestlerTrackOrigin;
    platform::Ref<platform::Node> wrestler1Loose;
    platform::Ref<platform::Node> wrestler2Loose;
    platform::Ref<platform::Node> wrestler1Destination;
    platform::Ref<platform::Node> wrestler2Destination;
    platform::Ref<platform::Node> wrestlerTrackDestination;
    platform::Ref<platform::Node> wrestler1LooseEnd;
    platform::Ref<platform::Node> wrestler2LooseEnd;
    // Fighter one's resting point after a drawn match; the name is spelled so on purpose.
    platform::Ref<platform::Node> wreslter1Lose;
    platform::Ref<platform::Node> wrestler2Lose;
    float moveSpeed = 10;
    float dropSpeed = 6;
    float flySpeed = 6;
    float numberOfFlips = 3;
    float cameraDistance = 3;
    bool cameraTrack = true;
    bool started = false;
    bool wrestler1Done = false;
    bool playAnim = false;
    bool dropStart = false;
    bool hitMat = false;
    bool endMove = false;
    float timeForAnim = 0;
    float timeDelay = 2.9f;
    float delayTime = 1;
    // Clock() at the start of the current movement: the engine clock for the first 4096 s.
    float ignitionTime = 0;
    // Where Clock() counts from (see platform/FloatClock.hpp).
    double clockEpoch = 0;
    float distanceToCover = 0;
    platform::Ref<platform::Animator> anim;
    platform::Ref<platform::Animator> anim2;
    bool gameEnd = false;
    bool adplayed = false;

    // The engine clock in single precision, as the movements measure it: from clockEpoch, taken
    // when the flight starts, so that a long session moves as smoothly as a short one.
    float Clock() const;
    // Resets the phase flags and starts fighter one's flight from the engine clock.
    void StartFlight();
    // Sets the fighters' choice, start and impact parameters; runs the impact once the track
    // has reached the mat.
    void Animate();
    // Judges the current round into the outcome parameters, then stages a decided match's end.
    void CheckWinner();

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void FlyWrestler1(float t);
    void FlyWrestler2(float t);
    void Pause();
    void Drop();
    void Impact();
    void JudgeRound();
    void EndMatch();
    void Exit(platform::Node& loser, const platform::Node& end, platform::Object& loserObject);
    void RequestVideo();
    void Follow(const platform::Node& body, float yOffset);

    float results = 0;
    float wrestler1Angle = 0;
    float wrestler2Angle = 0;
    float timeToExplosion1 = 1;
    bool hasSoundPlayed = false;
};

} // namespace rps
