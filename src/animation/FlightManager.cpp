/*
 * Plays the result scene as a chain of phases held in flags: fighter one's flight, fighter two's
 * flight, a pause, the track's drop and the impact. Each frame first updates the animation and
 * runs the impact, then judges the round and match, and last moves one body. The movements share
 * ignitionTime and distanceToCover, which are set again as each fighter lands, so a phase must not
 * start before the one ahead of it has stored them. The Sound and GameManager services must be
 * registered before the first frame runs.
 */
#include "animation/FlightManager.hpp"

#include "ads/BannerAdsInitialize.hpp"
#include "audio/Sound.hpp"
#include "match/GameManager.hpp"
#include "platform/Engine.hpp"
#include "platform/FloatClock.hpp"
#include "rules/Arrival.hpp"
#include "rules/Judges.hpp"

namespace rps {

namespace {

using platform::Vec3;

bool Within(const platform::Node& body, const platform::Node& target) {
    return rules::Arrived(platform::Distance(body.position, target.position));
}

// Looks the camera up on each call and throws when there is none. Fighter two's flight asks for it
// even with cameraTrack off, so the scene needs a main camera in either case.
platform::Node& Camera(const platform::Engine& engine) {
    platform::Node* camera = engine.MainCamera();
    if (camera == nullptr) {
        throw platform::Error("the scene has no active object tagged \"MainCamera\"");
    }
    return *camera;
}

void SetBoth(platform::Animator& a, platform::Animator& b, const char* parameter, bool value) {
    a.SetBool(parameter, value);
    b.SetBool(parameter, value);
}

} // namespace

void FlightManager::OnFirstFrame() {
    if (!engine().RegisterService(*this)) {
        engine().Destroy(object());
        return;
    }
    wrestler1->position = wrestler1Origin->position;
    wrestler2->position = wrestler2Origin->position;
    wrestlerTrack->position = wrestlerTrackOrigin->position;
    // The starting angles are read once, before any flip, because each flight frame adds its turn
    // to them and not to the current angle.
    wrestler1Angle = wrestler1->EulerAngles().z;
    wrestler2Angle = wrestler2->EulerAngles().z;
    engine().Service<Sound>()->HitHurt3->Play();
    adplayed = false;
    StartFlight();
}

float FlightManager::Clock() const {
    return platform::FloatClock(engine().time(), clockEpoch);
}

void FlightManager::StartFlight() {
    // The epoch has to be set before ignitionTime is taken below: Clock() reads it, and two
    // readings can be subtracted only if they share one epoch.
    clockEpoch = platform::FloatClockEpoch(engine().time());
    endMove = false;
    wrestler1Done = false;
    playAnim = false;
    dropStart = false;
    hitMat = false;
    started = true;
    ignitionTime = Clock();
    distanceToCover = platform::Distance(wrestler1Origin->position, wrestler1Destination->position);
}

void FlightManager::OnFrame() {
    // A duplicate still gets this frame before its destruction is carried out; it must not
    // drive the scene's bodies with its unstarted state.
    if (engine().Service<FlightManager>() != this) {
        return;
    }
    // These two run before the endMove test because the match's ending is staged after the bodies
    // have stopped moving.
    Animate();
    CheckWinner();
    if (endMove) {
        return;
    }
    // started stays true through both flights, so wrestler1Done alone picks the fighter; fighter
    // two's landing clears started and lets the pause in.
    if (!wrestler1Done || started) {
        // The share of the path covered so far: at speed 10 over a distance of 20, one second
        // gives 0.5. The distance is the divisor, so a path's two ends must differ.
        const float t = (Clock() - ignitionTime) * moveSpeed / distanceToCover;
        if (!wrestler1Done) {
            FlyWrestler1(t);
        } else {
            FlyWrestler2(t);
        }
    } else if (playAnim) {
        Pause();
    } else if (dropStart) {
        Drop();
    }
}

void FlightManager::Follow(const platform::Node& body, float yOffset) {
    Camera(engine()).position = body.position + Vec3{0, yOffset, -cameraDistance};
}

void FlightManager::FlyWrestler1(float t) {
    platform::Node& body = *wrestler1;
    body.position = platform::Lerp(wrestler1Origin->position, wrestler1Destination->position, t);
    // Unclamped on purpose: a long frame turns the fighter past its last flip.
    body.SetEulerAngles({0, 0, wrestler1Angle + t * -360.0f * numberOfFlips});
    if (cameraTrack) {
        Follow(body, 0);
        platform::Node& camera = Camera(engine());
        // The trigger is -8.6 and the hold -8.5: a follow position between them stays.
        if (camera.position.x <= -8.6f) {
            // The body's own x cancels out, leaving the camera at exactly -8.5: a body at x = -10
            // is seen from -8.5, while its height is still followed.
            camera.position = body.position + Vec3{-8.5f - body.position.x, 0, -cameraDistance};
        } else {
            camera.position = body.position + Vec3{0, 0, -cameraDistance};
        }
    }
    if (Within(body, *wrestler1Destination)) {
        wrestler1Done = true;
        engine().Service<Sound>()->HitHurt3->Play();
        // Restarts the clock and the distance for fighter two, whose flight begins on the next
        // frame with t counted from here.
        ignitionTime = Clock();
        distanceToCover =
            platform::Distance(wrestler2Origin->position, wrestler2Destination->position);
    }
}

void FlightManager::FlyWrestler2(float t) {
    platform::Node& body = *wrestler2;
    body.position = platform::Lerp(wrestler2Origin->position, wrestler2Destination->position, t);
    body.SetEulerAngles({0, 0, wrestler2Angle + t * 360.0f * numberOfFlips});
    if (Within(body, *wrestler2Destination)) {
        // The last frame can overshoot: with three flips, t = 1.05 is 54 degrees too far, so both
        // fighters are set upright for the animations.
        wrestler1->SetEulerAngles({0, 0, 0});
        wrestler2->SetEulerAngles({0, 0, 0});
        playAnim = true;
        started = false;
        engine().Service<Sound>()->sword01->Play();
        // Drop, Impact and Exit all measure from this moment and this distance; neither is set
        // again after the landing.
        ignitionTime = Clock();
        distanceToCover =
            platform::Distance(wrestlerTrackOrigin->position, wrestlerTrackDestination->position);
    }
    if (cameraTrack) {
        Follow(body, 0);
    }
    // Fighter two's hold applies whether or not the camera follows.
    platform::Node& camera = Camera(engine());
    // With cameraTrack on, Follow has just put the camera at the body's x, so this tests the body:
    // x = 10 is held at 8.5, and 8.55 stays.
    if (camera.position.x >= 8.6f) {
        camera.position = body.position + Vec3{8.5f - body.position.x, 0, -cameraDistance};
    } else {
        camera.position = body.position + Vec3{0, 0, -cameraDistance};
    }
}

void FlightManager::Pause() {
    // The total is kept after the pause, since later phases subtract it from the clock. With a
    // delay of 1 s and frames of 0.3 s it ends at 1.2, and the drop counts from 1.2 s after the
    // landing, not 1 s.
    timeForAnim += engine().deltaTime();
    if (timeForAnim >= delayTime) {
        playAnim = false;
        dropStart = true;
    }
    if (cameraTrack) {
        Follow(*wrestlerTrack, -1);
    }
}

void FlightManager::Drop() {
    // The pause's length, surplus included, is taken off so the drop starts near 0.
    const float d = (Clock() - timeForAnim - ignitionTime) * dropSpeed / distanceToCover;
    wrestlerTrack->position =
        platform::Lerp(wrestlerTrackOrigin->position, wrestlerTrackDestination->position, d);
    if (Within(*wrestlerTrack, *wrestlerTrackDestination)) {
        // Acted on by the next frame's Animate, which has already run in this one.
        hitMat = true;
    }
    if (cameraTrack) {
        Follow(*wrestlerTrack, -1);
    }
}

void FlightManager::Animate() {
    if (playAnim) {
        SetBoth(*anim, *anim2, "startAnim", true);
    }
    const GameManager& g = *engine().Service<GameManager>();
    const rules::Board slots = g.board();
    // Each fighter shows its own side's hand, by that side's own slots.
    if (started && !wrestler1Done) {
        anim->SetInteger("choose", rules::CurrentHand(slots.playerOne));
    }
    if (wrestler1Done) {
        anim2->SetInteger("choose",
                          rules::CurrentHand(g.isTwoPlayer ? slots.playerTwo : slots.computer));
    }
    if (!hitMat) {
        return;
    }
    Impact();
}

void FlightManager::Impact() {
    SetBoth(*anim, *anim2, "hitMat", true);
    timeToExplosion1 -= engine().deltaTime();
    // Widened on purpose: the cue plays on every frame strictly inside, so frame times decide
    // how often.
    const auto countdown = static_cast<double>(timeToExplosion1);
    // The countdown starts at 1. At 60 frames a second it passes 0.95 and 0.933, so the cue plays
    // twice; a first step of 0.08 s jumps to 0.92 and plays none.
    if (countdown > 0.93 && countdown < 0.96) {
        engine().Service<Sound>()->explosion1->Play();
    }
    // The drop's clock and path still drive the knock-off.
    const float k = (Clock() - timeForAnim - ignitionTime) * flySpeed / distanceToCover;
    // results is 0 until a round has been judged, and then no branch runs. In a won round the cue
    // comes first, and the loser moves from the next frame on. As k has been running since the
    // pause ended, that first move is already some way along the path.
    if (results == 1) {
        if (hasSoundPlayed) {
            wrestler2->position =
                platform::Lerp(wrestler2Loose->position, wrestler2LooseEnd->position, k);
        } else if (static_cast<double>(timeToExplosion1) < 0.4) {
            engine().Service<Sound>()->RPSPlayerOneWinsBit->Play();
            hasSoundPlayed = true;
            return;
        }
        if (Within(*wrestler2, *wrestler2LooseEnd)) {
            wrestler2obj->SetActive(false);
            hitMat = false;
            endMove = true;
        }
    } else if (results == 2) {
        if (hasSoundPlayed) {
            wrestler1->position =
                platform::Lerp(wrestler1Loose->position, wrestler1LooseEnd->position, k);
        } else if (timeToExplosion1 < 0.5f) {
            if (engine().Service<GameManager>()->isTwoPlayer) {
                engine().Service<Sound>()->RPSPlayerTwoWinsBit->Play();
            } else {
                engine().Service<Sound>()->RPSComputerWinsBit->Play();
            }
            hasSoundPlayed = true;
            return;
        }
        if (Within(*wrestler1, *wrestler1LooseEnd)) {
            wrestler1obj->SetActive(false);
            // Cleared together with setting endMove, which stops Drop from running later in this
            // frame and raising hitMat again.
            hitMat = false;
            endMove = true;
        }
    } else if (results == 3) {
        if (!hasSoundPlayed && timeToExplosion1 < 0.5f) {
            engine().Service<Sound>()->RPSDrawBit->Play();
            hasSoundPlayed = true;
        } else {
            // A draw knocks nobody off, so movement ends on the first impact frame. hitMat stays
            // true, which keeps the countdown running until the cue plays below 0.5.
            endMove = true;
        }
    }
}

void FlightManager::CheckWinner() {
    JudgeRound();
    // Waiting for the outcome cue means that timeDelay starts to run only after it.
    if (engine().Service<GameManager>()->hasWon && hasSoundPlayed) {
        EndMatch();
    }
}

void FlightManager::JudgeRound() {
    const rules::Board slots = engine().Service<GameManager>()->board();
    // Player one's slots alone tell which round is current; 0 leaves the outcome parameters and
    // results as they are.
    const int round = rules::CurrentRound(slots.playerOne);
    if (round == 0) {
        return;
    }
    auto decide = [this](bool playerOneWins) {
        anim->SetBool("didWin", playerOneWins);
        anim2->SetBool("didWin", !playerOneWins);
        results = playerOneWins ? 1.0f : 2.0f;
    };
    const rules::RoundOutcome outcome = rules::JudgeRound(rules::HandsIn(slots, round));
    if (outcome == rules::RoundOutcome::Draw) {
        SetBoth(*anim, *anim2, "isDraw", true);
        results = 3;
    } else if (rules::PlayerOneWon(outcome)) {
        decide(true);
    } else if (rules::OpponentWon(outcome)) {
        decide(false);
    }
}

void FlightManager::EndMatch() {
    const GameManager& g = *engine().Service<GameManager>();
    // Runs down from 2.9: nothing happens for about 1.9 s, hasWon is set during the last second,
    // and the match is judged on every frame below 0. A value of exactly 0 waits one more frame.
    timeDelay -= engine().deltaTime();
    if (timeDelay > 0 && timeDelay < 1) {
        SetBoth(*anim, *anim2, "hasWon", true);
        return;
    }
    if (!(timeDelay < 0)) {
        return;
    }
    const rules::MatchOutcome outcome = rules::JudgeMatch(g.score(), g.isTwoPlayer);
    if (outcome == rules::MatchOutcome::Drawn) {
        if (endMove) {
            SetBoth(*anim, *anim2, "hasWon", true);
            wrestler1->position = wreslter1Lose->position;
            wrestler2->position = wrestler2Lose->position;
            // The last round may have switched its loser off, and a drawn match shows both
            // fighters.
            wrestler1obj->SetActive(true);
            wrestler2obj->SetActive(true);
            gameEnd = true;
            RequestVideo();
        }
    } else if (outcome == rules::MatchOutcome::PlayerOne) {
        anim->SetBool("gameWon", true);
        anim2->SetBool("gameLost", true);
        if (endMove) {
            Exit(*wrestler2, *wrestler2LooseEnd, *wrestler2obj);
        }
    } else if (outcome == rules::MatchOutcome::PlayerTwo ||
               outcome == rules::MatchOutcome::Computer) {
        anim2->SetBool("gameWon", true);
        anim->SetBool("gameLost", true);
        if (endMove) {
            Exit(*wrestler1, *wrestler1LooseEnd, *wrestler1obj);
            gameEnd = true;
            RequestVideo();
        }
    }
}

void FlightManager::Exit(platform::Node& loser, const platform::Node& end,
                         platform::Object& loserObject) {
    // Counts from 5.8 s after the pause ended. The blend starts at the loser's present position,
    // not a fixed point, so m is a share of what remains: 5.9 s over a distance of 2 at speed 6
    // gives 0.3 of the way left.
    const float m = flySpeed * ((Clock() - timeForAnim) - ignitionTime - 5.8f) / distanceToCover;
    loser.position = platform::Lerp(loser.position, end.position, m);
    if (Within(loser, end)) {
        loserObject.SetActive(false);
    }
}

void FlightManager::RequestVideo() {
    if (adplayed) {
        return;
    }
    // EndMatch calls this on every frame once the match is over, so the flag limits it to one
    // request. It is set before the lookup, so a missing service is not tried again.
    adplayed = true;
    // Without a registered ad service there is nothing to show: the request is skipped.
    if (BannerAdsInitialize* ads = engine().Service<BannerAdsInitialize>().get()) {
        // Started on the ad service, which outlives this scene, because the wait for the placement
        // can last longer than the result screen.
        ads->StartTask(ads->CallAD());
    }
}

} // namespace rps
