#include "screens/ResultEffects.hpp"

#include "../support/World.hpp"
#include "animation/FlightManager.hpp"
#include "content/Scenes.hpp"
#include "rules/Arrival.hpp"
#include "screens/Settings.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A solo round from the menu: player one plays Rock against the computer's hand, and the world
// stands on the result screen's first frame.
std::unique_ptr<rpstest::World> RoundAgainst(int computerHand) {
    rpstest::WorldOptions options;
    options.scenes = content::Scenes();
    options.computerHands = {computerHand};
    auto world = std::make_unique<rpstest::World>(std::move(options));
    world->engine().Start();
    world->Until("Menu");
    world->Press("OnePlayer");
    world->Until("PlayerOneTurn");
    world->Press("Rock");
    world->Until("ResultScene");
    return world;
}

platform::Vec3 DrawnCamera(const platform::Engine& engine) {
    return engine.MainCamera()->position + app::ComputeStageEffects(engine).cameraShift;
}

// A drawn round stops the drop short of the mat; the picture lands the track and holds the
// camera where a won round's rests.
TEST(ResultEffects, ADrawnRoundShowsTheRingWhereAWonRoundDoes) {
    auto won = RoundAgainst(1);
    won->Seconds(4);
    const platform::Vec3 a = DrawnCamera(won->engine());
    won.reset();

    auto drawn = RoundAgainst(3);
    drawn->Seconds(4);
    const platform::Vec3 b = DrawnCamera(drawn->engine());
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    const rps::FlightManager& flight = *drawn->engine().Service<rps::FlightManager>();
    const platform::Vec3 track =
        flight.wrestlerTrack->position +
        app::ComputeStageEffects(drawn->engine()).ShiftOf(*flight.wrestlerTrack);
    EXPECT_NEAR(track.y, flight.wrestlerTrackDestination->position.y, 1e-4f);
    // Only the picture moves: the drawn round's nodes stay where the timeline put them.
    EXPECT_GT(flight.wrestlerTrack->position.y, flight.wrestlerTrackDestination->position.y);
}

// The picture lands the track only once the game has judged it arrived: at a distance of
// exactly 0.2f, which the game's test does not pass, the track is drawn where its node is.
TEST(ResultEffects, TheTrackSettlesInThePictureOnlyWhereTheGameJudgesItArrived) {
    auto world = RoundAgainst(3);
    world->Frames(1);
    rps::FlightManager& flight = *world->engine().Service<rps::FlightManager>();
    platform::Node& track = *flight.wrestlerTrack;
    // At the origin, so that a gap of 0.2f is a distance of exactly 0.2f.
    flight.wrestlerTrackDestination->position = {};
    flight.dropStart = true;
    for (const float gap : {0.2f, std::nextafter(0.2f, 0.0f), 0.1f, 0.3f}) {
        SCOPED_TRACE(gap);
        track.position = {0, gap, 0};
        ASSERT_EQ(platform::Distance(track.position, {}), gap);
        const bool settled = app::ComputeStageEffects(world->engine()).ShiftOf(track).y != 0;
        EXPECT_EQ(settled, rules::Arrived(gap));
        EXPECT_EQ(settled, gap < 0.2f);
    }
}

// Whatever the frame rate, the flash and the shake start with the explosion cue and are over
// half a second later, and the sparks burst between the fighters.
TEST(ResultEffects, TheImpactFollowsTheExplosionCueAtAnyFrameRate) {
    for (const float dt : {1.0f / 30, 1.0f / 60, 1.0f / 144}) {
        SCOPED_TRACE(dt);
        auto world = RoundAgainst(1);
        const platform::Engine& engine = world->engine();
        double explosion = -1;
        double firstFlash = -1;
        double lastFlash = -1;
        bool shakeMovedCamera = false;
        bool sparksBetween = false;
        bool shook = false;
        for (int i = 0; i < static_cast<int>(4 / dt); ++i) {
            world->Frames(1, dt);
            auto& played = world->audio().played;
            if (explosion < 0 &&
                std::find(played.begin(), played.end(), "explosion1") != played.end()) {
                explosion = engine.time();
            }
            const app::StageEffects fx = app::ComputeStageEffects(engine);
            if (fx.flash > 0) {
                lastFlash = engine.time();
                // Sideways: the settle of the track only ever moves the picture up or down.
                shook = shook || std::abs(fx.cameraShift.x) > 0.005f;
                firstFlash = firstFlash < 0 ? engine.time() : firstFlash;
                sparksBetween = sparksBetween || std::any_of(fx.sparks.begin(), fx.sparks.end(),
                                                             [](const app::Spark& s) {
                                                                 return std::abs(s.at.x) < 0.5f;
                                                             });
            }
            // The shake is the picture's: the camera's node still sits where the follow put it.
            const rps::FlightManager& flight = *engine.Service<rps::FlightManager>();
            if (fx.flash > 0 && !flight.endMove) {
                const platform::Vec3 follow =
                    flight.wrestlerTrack->position + platform::Vec3{0, -1, -flight.cameraDistance};
                shakeMovedCamera = shakeMovedCamera || engine.MainCamera()->position != follow;
            }
        }
        ASSERT_GT(explosion, 0) << "no explosion cue";
        EXPECT_NEAR(firstFlash, explosion, dt + 0.021);
        EXPECT_LT(lastFlash - firstFlash, 0.5);
        EXPECT_TRUE(sparksBetween);
        EXPECT_TRUE(shook);
        EXPECT_FALSE(shakeMovedCamera);
    }
}

// What the crowd did over a round's clash: when it stood up, how loud it cheered before and after
// the knock-off would begin, and whether it sat down again.
struct Cheer {
    double explosion = -1;
    double up = -1;
    float early = 0; // the loudest in the first 0.4 s
    float late = 0;  // the loudest from 0.7 s on
    float last = 0;
};

Cheer CheerOf(rpstest::World& world) {
    Cheer cheer;
    const platform::Engine& engine = world.engine();
    for (int i = 0; i < 7 * 60; ++i) {
        world.Frames(1);
        auto& played = world.audio().played;
        if (cheer.explosion < 0 &&
            std::find(played.begin(), played.end(), "explosion1") != played.end()) {
            cheer.explosion = engine.time();
        }
        const app::StageEffects fx = app::ComputeStageEffects(engine);
        if (fx.cheer > 0 && cheer.up < 0) {
            cheer.up = engine.time();
        }
        if (fx.cheerSeconds < 0.4f) {
            cheer.early = std::max(cheer.early, fx.cheer);
        } else if (fx.cheerSeconds >= 0.7f) {
            cheer.late = std::max(cheer.late, fx.cheer);
        }
        cheer.last = fx.cheer;
    }
    return cheer;
}

// The crowd rises with the explosion cue, cheers louder once the loser is knocked off, half as
// much for a draw, and sits down again before the screen moves on.
TEST(ResultEffects, TheCrowdCheersFromTheImpactAndLouderForAKnockOff) {
    auto won = RoundAgainst(1);
    const Cheer knockOff = CheerOf(*won);
    won.reset();
    auto drawn = RoundAgainst(3);
    const Cheer draw = CheerOf(*drawn);
    for (const Cheer& cheer : {knockOff, draw}) {
        ASSERT_GT(cheer.explosion, 0) << "no explosion cue";
        EXPECT_NEAR(cheer.up, cheer.explosion, 1.0 / 60 + 0.021);
        EXPECT_EQ(cheer.last, 0.0f);
    }
    EXPECT_GT(knockOff.late, knockOff.early + 0.2f);
    EXPECT_GT(knockOff.late, 0.9f);
    EXPECT_GT(draw.early, 0.3f);
    EXPECT_LT(draw.early, knockOff.early);
    EXPECT_LT(draw.late, knockOff.late / 2);
}

// Reduced motion takes the flash, the shake and the crowd's cheer out of every kind of round (won,
// lost, drawn); the sparks and the winner's ring are still drawn.
TEST(ResultEffects, ReducedMotionDrawsNoFlashNoShakeAndNoCheer) {
    for (const int computerHand : {1, 2, 3}) {
        SCOPED_TRACE(computerHand);
        auto world = RoundAgainst(computerHand);
        world->engine().preferences().SetFloat(rps::setting::kReducedMotion, 1);
        float flash = 0;
        float shake = 0;
        float cheer = 0;
        std::size_t sparks = 0;
        for (int i = 0; i < 4 * 60; ++i) {
            world->Frames(1);
            const app::StageEffects fx = app::ComputeStageEffects(world->engine());
            flash = std::max(flash, fx.flash);
            // Sideways: the track's settle only ever moves the picture up or down.
            shake = std::max(shake, std::abs(fx.cameraShift.x));
            sparks = std::max(sparks, fx.sparks.size());
            cheer = std::max(cheer, fx.cheer);
        }
        EXPECT_EQ(flash, 0);
        EXPECT_EQ(cheer, 0);
        EXPECT_EQ(shake, 0);
        EXPECT_GT(sparks, 0u);
    }
}

} // namespace
