/*
 * Builds a small result scene in code and gives tests short ways to step it and look inside. Start
 * puts a capturing log and headless audio into a new engine, whose scene builder, Build, creates
 * the objects and wires them into a FlightManager. Tests then set the hands through match() or
 * SoloRound, advance time with Frames or FramesUntil, and read bodies, animators and cues. The
 * accessors rely on what Start and Build set up, so Start has to come first.
 */
#pragma once

#include "ads/BannerAdsInitialize.hpp"
#include "animation/FlightManager.hpp"
#include "content/Services.hpp"
#include "match/GameManager.hpp"
#include "platform/Engine.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rps::testing {

using platform::Vec3;

// Where a test scene puts its marker points: small, round numbers, so that paths and
// parameters are easy to work out by hand.
struct StageLayout {
    // The two sides mirror each other in x. Fighter one's flight covers 3 units, from -4 to -1,
    // and its knock-off runs from -1 to the loose end at -5, 4 units out and 2 up.
    Vec3 wrestler1Origin{-4, 0, 0};
    Vec3 wrestler1Destination{-1, 0, 0};
    Vec3 wrestler2Origin{4, 0, 0};
    Vec3 wrestler2Destination{1, 0, 0};
    Vec3 trackOrigin{0, 3, 0};
    Vec3 trackDestination{0, 0, 0};
    Vec3 wrestler1LooseEnd{-5, 2, 0};
    Vec3 wrestler2LooseEnd{5, 2, 0};
    Vec3 wrestler1Rest{-0.5f, 0, 0};
    Vec3 wrestler2Rest{0.5f, 0, 0};
    Vec3 camera{0, 0, -10};
    // When true, Build adds a second FlightManager wired to the same bodies, animators and markers
    // as the first.
    bool secondController = false;
};

// A result scene reduced to what FlightManager touches: the match, the sound cues, the ad
// service, the bodies, the markers, the camera and two animators without controllers. The
// scene is built by Start(); tests set the match and the controller's fields before the
// first frame.
class StageTest : public ::testing::Test {
protected:
    void Start(const StageLayout& layout = {}) {
        auto log = std::make_unique<platform::CapturingLog>();
        auto audio = std::make_unique<platform::HeadlessAudio>();
        // Both raw pointers are taken before ownership moves into the services; tests read the log
        // and the cues through them while the engine lives.
        log_ = log.get();
        audio_ = audio.get();
        platform::EngineServices services;
        services.log = std::move(log);
        services.audio = std::move(audio);
        // The builder captures the layout by value, because the table keeps it beyond this
        // statement and the default argument is a temporary.
        platform::SceneTable table{
            "ResultScene",
            {{"ResultScene", [this, layout](platform::Engine& e) { Build(e, layout); }}}};
        engine_ = std::make_unique<platform::Engine>(std::move(table), std::move(services));
        engine_->Start();
    }

    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            engine_->Frame(dt);
        }
    }
    // Runs frames until the condition holds; fails the test after ten seconds of game time.
    void FramesUntil(const std::function<bool()>& done, float dt = kFrame) {
        // The condition is checked before each frame, so one that already holds runs no frame at
        // all. Time advances by dt alone, which therefore has to be above zero. A failed ASSERT
        // leaves just this helper; the calling test goes on unless it checks for the failure
        // itself.
        for (float waited = 0; !done(); waited += dt) {
            ASSERT_LT(waited, 10.0f) << "the condition did not come true";
            engine_->Frame(dt);
        }
    }

    GameManager& match() const { return *engine_->Service<GameManager>(); }
    FlightManager& flight() const { return *flight_; }
    // Find's result is used without a check here and in the next accessors, so the name has to be
    // that of an object Build created.
    platform::Node& body(const char* name) const { return engine_->Find(name)->node; }
    platform::Object& object(const char* name) const { return *engine_->Find(name); }
    platform::Animator& animator(const char* fighter) const {
        return *engine_->Find(fighter)->GetComponent<platform::Animator>();
    }
    platform::Node& camera() const { return *engine_->MainCamera(); }
    // The returned list is the live one, so a test can clear it between steps to count later cues
    // alone.
    std::vector<std::string>& cues() const { return audio_->played; }
    int CountOf(const std::string& cue) const {
        return static_cast<int>(std::count(cues().begin(), cues().end(), cue));
    }

    // One round in solo mode: player one's and the computer's hands in round one.
    void SoloRound(int playerOne, int computer) const {
        // Hands are given as the match's own integer codes, and both are written directly, without
        // going through a turn scene. Call this after Start, since match() looks the service up in
        // the engine.
        match().player1Choose = playerOne;
        match().botChoose = computer;
    }

    static constexpr float kFrame = 1.0f / 60.0f;

    std::unique_ptr<platform::Engine> engine_;
    platform::CapturingLog* log_ = nullptr;
    platform::HeadlessAudio* audio_ = nullptr;
    // Set by Build to the first controller, also when the layout asks for a second one.
    platform::Ref<FlightManager> flight_;

private:
    void Build(platform::Engine& e, const StageLayout& layout) {
        e.CreateObject("GameManager").AddComponent<GameManager>();
        content::AddSound(e);
        e.CreateObject("Ads").AddComponent<BannerAdsInitialize>();

        // Creates a named object at the given point and returns a reference to its node, the form
        // in which the controller's marker fields are filled.
        auto marker = [&e](const std::string& name, Vec3 at) {
            auto& o = e.CreateObject(name);
            o.node.position = at;
            return platform::Ref<platform::Node>(o.node);
        };
        auto& one = e.CreateObject("wrestler1");
        auto& two = e.CreateObject("wrestler2");
        auto& track = e.CreateObject("wrestlerTrack");
        auto& a1 = one.AddComponent<platform::Animator>();
        auto& a2 = two.AddComponent<platform::Animator>();
        const std::vector<std::pair<std::string, Vec3>> points = {
            {"wrestler1Origin", layout.wrestler1Origin},
            {"wrestler2Origin", layout.wrestler2Origin},
            {"wrestlerTrackOrigin", layout.trackOrigin},
            {"wrestler1Destination", layout.wrestler1Destination},
            {"wrestler2Destination", layout.wrestler2Destination},
            {"wrestlerTrackDestination", layout.trackDestination},
            {"wrestler1LooseEnd", layout.wrestler1LooseEnd},
            {"wrestler2LooseEnd", layout.wrestler2LooseEnd},
            {"wreslter1Lose", layout.wrestler1Rest},
            {"wrestler2Lose", layout.wrestler2Rest},
        };
        std::map<std::string, platform::Ref<platform::Node>> markers;
        for (const auto& [name, at] : points) {
            markers[name] = marker(name, at);
        }
        // Names looked up here must match the points list letter for letter, "wreslter1Lose"
        // included: operator[] on a map does not fail for an unknown key but adds an empty
        // reference, which would leave that marker unset.
        auto wire = [&](FlightManager& f) {
            f.wrestler1 = one.node;
            f.wrestler2 = two.node;
            f.wrestlerTrack = track.node;
            f.wrestler1obj = one;
            f.wrestler2obj = two;
            f.anim = a1;
            f.anim2 = a2;
            f.wrestler1Origin = markers["wrestler1Origin"];
            f.wrestler2Origin = markers["wrestler2Origin"];
            f.wrestlerTrackOrigin = markers["wrestlerTrackOrigin"];
            // The knock-off starts where each fighter stands.
            f.wrestler1Loose = markers["wrestler1Destination"];
            f.wrestler2Loose = markers["wrestler2Destination"];
            f.wrestler1Destination = markers["wrestler1Destination"];
            f.wrestler2Destination = markers["wrestler2Destination"];
            f.wrestlerTrackDestination = markers["wrestlerTrackDestination"];
            f.wrestler1LooseEnd = markers["wrestler1LooseEnd"];
            f.wrestler2LooseEnd = markers["wrestler2LooseEnd"];
            f.wreslter1Lose = markers["wreslter1Lose"];
            f.wrestler2Lose = markers["wrestler2Lose"];
        };
        auto& f = e.CreateObject("FlightManager").AddComponent<FlightManager>();
        wire(f);
        flight_ = f;
        if (layout.secondController) {
            // Two controllers on one set of objects let a test see what happens when both act on
            // the same match.
            wire(e.CreateObject("FlightManager2").AddComponent<FlightManager>());
        }
        auto& cam = e.CreateObject("MainCamera");
        cam.tag = "MainCamera";
        cam.node.position = layout.camera;
    }
};

} // namespace rps::testing
