#include "animation/FlightManager.hpp"

#include "ads/BannerAdsInitialize.hpp"
#include "audio/Sound.hpp"
#include "match/GameManager.hpp"
#include "platform/Engine.hpp"
#include "platform/FloatClock.hpp"

namespace rps {

namespace {

using platform::Vec3;

// The arrival test: the single-precision distance, widened, passes at or below the double 0.2,
// so a distance of exactly 0.2f (0.20000000298...) does not pass.
bool Within(const platform::Node& body, const platform::Node& target) {
    return static_cast<double>(platform::Distance(body.position, target.position)) <= 0.2;
}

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
    Animate();
    CheckWinner();
    if (endMove) {
        return;
    }
    if (!wrestler1Done || started) {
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
            camera.position = body.position + Vec3{-8.5f - body.position.x, 0, -cameraDistance};
        } else {
            camera.position = body.position + Vec3{0, 0, -cameraDistance};
        }
    }
    if (Within(body, *wrestler1Destination)) {
        wrestler1Done = true;
        engine().Service<Sound>()->HitHurt3->Play();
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
        wrestler1->SetEulerAngles({0, 0, 0});
        wrestler2->SetEulerAngles({0, 0, 0});
        playAnim = true;
        started = false;
        engine().Service<Sound>()->sword01->Play();
        ignitionTime = Clock();
        distanceToCover =
            platform::Distance(wrestlerTrackOrigin->position, wrestlerTrackDestination->position);
    }
    if (cameraTrack) {
        Follow(body, 0);
    }
    // Fighter two's hold applies whether or not the camera follows.
    platform::Node& camera = Camera(engine());
    if (camera.position.x >= 8.6f) {
        camera.position = body.position + Vec3{8.5f - body.position.x, 0, -cameraDistance};
    } else {
        camera.position = body.position + Vec3{0, 0, -cameraDistance};
    }
}

void FlightManager::Pause() {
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
    // Each fighter shows its own side's hand, by that side's own slots.
    if (started && !wrestler1Done) {
        anim->SetInteger("choose",
                         CurrentHand(g.player1Choose, g.player1Choose2, g.player1Choose3));
    }
    if (wrestler1Done) {
        anim2->SetInteger("choose",
                          g.isTwoPlayer
                              ? CurrentHand(g.player2Choose, g.player2Choose2, g.player2Choose3)
                              : CurrentHand(g.botChoose, g.botChoose2, g.botChoose3));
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
    if (countdown > 0.93 && countdown < 0.96) {
        engine().Service<Sound>()->explosion1->Play();
    }
    // The drop's clock and path still drive the knock-off.
    const float k = (Clock() - timeForAnim - ignitionTime) * flySpeed / distanceToCover;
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
            hitMat = false;
            endMove = true;
        }
    } else if (results == 3) {
        if (!hasSoundPlayed && timeToExplosion1 < 0.5f) {
            engine().Service<Sound>()->RPSDrawBit->Play();
            hasSoundPlayed = true;
        } else {
            endMove = true;
        }
    }
}

void FlightManager::CheckWinner() {
    JudgeRound();
    if (engine().Service<GameManager>()->hasWon && hasSoundPlayed) {
        EndMatch();
    }
}

void FlightManager::JudgeRound() {
    const GameManager& g = *engine().Service<GameManager>();
    const int round = CurrentRound(g);
    if (round == 0) {
        return;
    }
    const auto [p, q, b] = HandsIn(g, round);
    auto decide = [this](bool playerOneWins) {
        anim->SetBool("didWin", playerOneWins);
        anim2->SetBool("didWin", !playerOneWins);
        results = playerOneWins ? 1.0f : 2.0f;
    };
    // The tests with player two come before those with the computer; the side that does not
    // play holds -1, which beats nothing.
    if (p == q || p == b) {
        SetBoth(*anim, *anim2, "isDraw", true);
        results = 3;
    } else if (Beats(p, q)) { // NOLINT(bugprone-branch-clone): the order of the tests matters
        decide(true);
    } else if (Beats(q, p) || Beats(b, p)) {
        decide(false);
    } else if (Beats(p, b)) {
        decide(true);
    }
}

void FlightManager::EndMatch() {
    const GameManager& g = *engine().Service<GameManager>();
    timeDelay -= engine().deltaTime();
    if (timeDelay > 0 && timeDelay < 1) {
        SetBoth(*anim, *anim2, "hasWon", true);
        return;
    }
    if (!(timeDelay < 0)) {
        return;
    }
    const bool duo = g.isTwoPlayer;
    const bool drawn = (duo && g.player2Rounds == g.player1Rounds && g.totalRounds == 3) ||
                       (!duo && g.botRounds == g.player1Rounds && g.totalRounds == 3);
    const bool playerOneWon = g.player1Rounds == 2 ||
                              (!duo && g.player1Rounds > g.botRounds && g.totalRounds == 3) ||
                              (duo && g.player1Rounds > g.player2Rounds && g.totalRounds == 3);
    // Without a test of the mode: the side that does not play has no rounds.
    const bool otherWon = g.player2Rounds == 2 ||
                          (g.player2Rounds > g.player1Rounds && g.totalRounds == 3) ||
                          g.botRounds == 2 || (g.botRounds > g.player1Rounds && g.totalRounds == 3);
    if (drawn) {
        if (endMove) {
            SetBoth(*anim, *anim2, "hasWon", true);
            wrestler1->position = wreslter1Lose->position;
            wrestler2->position = wrestler2Lose->position;
            wrestler1obj->SetActive(true);
            wrestler2obj->SetActive(true);
            gameEnd = true;
            RequestVideo();
        }
    } else if (playerOneWon) {
        anim->SetBool("gameWon", true);
        anim2->SetBool("gameLost", true);
        if (endMove) {
            Exit(*wrestler2, *wrestler2LooseEnd, *wrestler2obj);
        }
    } else if (otherWon) {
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
    adplayed = true;
    // Without a registered ad service there is nothing to show: the request is skipped.
    if (BannerAdsInitialize* ads = engine().Service<BannerAdsInitialize>().get()) {
        ads->StartTask(ads->CallAD());
    }
}

} // namespace rps
