#include "content/ResultStage.hpp"

#include "animation/FlightManager.hpp"
#include "rules/Hands.hpp"

#include <array>
#include <memory>

namespace content {

namespace {

using platform::AnimatorCondition;
using Op = platform::AnimatorCondition::Op;
using platform::Vec3;

// The stage as the camera sees it once the track has landed: a top view of the mat, with the
// camera one unit below the track (its follow offset), so the track lands in the mat's upper
// middle and the fighters face each other below it. All bodies stand at z = 0; the camera
// keeps cameraDistance (3) in front of them, where the view is about 6.2 units wide and 3.5 high.
constexpr Vec3 kWrestler1Origin{-10, -0.3f, 0}; // beyond the camera's hold at -8.5
constexpr Vec3 kWrestler1Destination{-1.25f, -0.3f, 0};
constexpr Vec3 kWrestler2Origin{10, -0.3f, 0}; // beyond the hold at 8.5
constexpr Vec3 kWrestler2Destination{1.25f, -0.3f, 0};
constexpr Vec3 kTrackOrigin{0, 4.5f, 0}; // out of view above the mat
constexpr Vec3 kTrackDestination{0, 0.9f, 0};
constexpr Vec3 kMat{0, 0.25f, 0};
// The knock-off runs on the drop's clock and path, so at the start value of flySpeed (6) it would
// be over before it began. At 2 it is about two thirds done when the outcome cue starts it (0.61
// for fighter one, 0.67 for fighter two at 60 frames a second), so its start point lies behind
// the loser's place on the line of flight: the loser leaves from where it stood (about 0.08
// short of its destination, where the arrival test stopped it) and is out of view in 0.7 s.
constexpr float kFlySpeed = 2;
constexpr Vec3 kWrestler1LooseEnd{-6.5f, 2.6f, 0};
constexpr Vec3 kWrestler2LooseEnd{6.5f, 2.6f, 0};
constexpr Vec3 kWrestler1Loose{6.79f, -4.86f, 0};
constexpr Vec3 kWrestler2Loose{-9, -6.1f, 0};
constexpr Vec3 kWrestler1Rest{-1, -0.3f, 0};
constexpr Vec3 kWrestler2Rest{1, -0.3f, 0};
constexpr Vec3 kCamera{0, -0.1f, -3};

// The arena round the ring, far layers behind near ones. They are bodies at a depth of their
// own, so the camera's follow moves them less the farther they are (the stands a third as much
// as the ring, the roof an eighth). Each is big enough to fill the view wherever the camera
// goes: its x from -8.5 to 8.5, its y from the fighters' -0.3 to the track's start at 3.5.
struct ArenaLayer {
    const char* name;
    const char* sprite;
    Vec3 at;
    float width;
    float height;
    int order;
};
constexpr ArenaLayer kArena[] = {
    {"ArenaRoof", "arena_far", {0, 1.6f, 22}, 70, 34, -20},
    {"ArenaStands", "arena_stands", {0, 1.6f, 7}, 38, 15.4f, -10},
};
// The ring is drawn bigger than the mat it stands for, so that its canvas reaches from under
// the fighters' feet back to behind the track's landing place.
constexpr float kRingWidth = 4.6f;
constexpr float kRingHeight = 2.9f;

constexpr platform::Color kFighterOne{0.35f, 0.6f, 1, 1};
constexpr platform::Color kFighterTwo{1, 0.42f, 0.36f, 1};

AnimatorCondition Is(const char* parameter, bool value) {
    return {parameter, value ? Op::IsTrue : Op::IsFalse, 0};
}

// What a fighter looks like in each phase of the clash. The conditions of any two phases
// exclude each other, because a transition to the current state is skipped and the next one
// that holds would win.
struct Phase {
    const char* name;
    const char* motion;
    std::vector<AnimatorCondition> conditions;
};

struct Hand {
    std::string name;
    std::string pose;
    std::vector<AnimatorCondition> conditions;
};

// A look for each hand the "choose" parameter can hold, and one for any other value.
std::vector<Hand> FighterHands() {
    std::vector<Hand> hands;
    hands.reserve(rules::kHands.size() + 1);
    for (const rules::HandNames& names : rules::kHands) {
        hands.push_back({std::string(names.object),
                         std::string(names.picture),
                         {{"choose", Op::Equals, rules::ValueOf(names.hand)}}});
    }
    Hand none{"NoHand", "", {}};
    for (const rules::Hand hand : {rules::Hand::Scissor, rules::Hand::Paper, rules::Hand::Rock}) {
        none.conditions.push_back({"choose", Op::NotEquals, rules::ValueOf(hand)});
    }
    hands.push_back(std::move(none));
    return hands;
}

std::shared_ptr<const platform::AnimatorController> MakeFighterController() {
    auto c = std::make_shared<platform::AnimatorController>();
    c->intParameters = {"choose"};
    c->boolParameters = {"startAnim", "hitMat",  "isDraw",  "didWin",
                         "hasWon",    "gameWon", "gameLost"};
    // While flying no hand is shown; the flips come from the node's rotation.
    c->states.push_back({"Idle", "", "none"});

    // A round's look holds until the match end takes over.
    auto roundLook = [](std::vector<AnimatorCondition> conditions) {
        for (const char* matchEnd : {"hasWon", "gameWon", "gameLost"}) {
            conditions.push_back(Is(matchEnd, false));
        }
        return conditions;
    };
    const std::vector<Phase> phases = {
        {"Ready", "bob", {Is("startAnim", true), Is("hitMat", false)}},
        {"Win", "jump", roundLook({Is("hitMat", true), Is("isDraw", false), Is("didWin", true)})},
        {"Lose", "spin", roundLook({Is("hitMat", true), Is("isDraw", false), Is("didWin", false)})},
        {"Draw", "shake", roundLook({Is("hitMat", true), Is("isDraw", true)})},
        {"MatchEnd", "sway", {Is("hasWon", true), Is("gameWon", false), Is("gameLost", false)}},
        {"Champion", "pulse", {Is("gameWon", true)}},
        {"Defeated", "slump", {Is("gameLost", true), Is("gameWon", false)}},
    };
    const std::vector<Hand> hands = FighterHands();
    for (const Phase& phase : phases) {
        for (const Hand& hand : hands) {
            const std::string name = phase.name + ("/" + hand.name);
            c->states.push_back({name, hand.pose, phase.motion});
            auto conditions = phase.conditions;
            conditions.insert(conditions.end(), hand.conditions.begin(), hand.conditions.end());
            c->transitions.push_back({"", name, std::move(conditions)});
        }
    }
    return c;
}

// Made once and shared by every result screen's fighters: it never changes.
const std::shared_ptr<const platform::AnimatorController>& FighterController() {
    static const std::shared_ptr<const platform::AnimatorController> controller =
        MakeFighterController();
    return controller;
}

platform::Object& MakeBody(platform::Engine& engine, const std::string& name, Vec3 at,
                           const platform::Sprite& sprite, platform::Color color, float width,
                           float height, int order) {
    auto& object = engine.CreateObject(name);
    object.node.position = at;
    auto& renderer = object.AddComponent<platform::SpriteRenderer>();
    renderer.sprite = sprite;
    renderer.color = color;
    renderer.width = width;
    renderer.height = height;
    renderer.order = order;
    return object;
}

platform::Ref<platform::Node> MakeMarker(platform::Engine& engine, const std::string& name,
                                         Vec3 at) {
    auto& object = engine.CreateObject(name);
    object.node.position = at;
    return object.node;
}

} // namespace

void BuildResultStage(platform::Engine& engine) {
    // The controller comes first so that the animators see its parameters in the same frame.
    auto& flight = engine.CreateObject("FlightManager").AddComponent<rps::FlightManager>();
    flight.flySpeed = kFlySpeed;

    const auto& controller = FighterController();
    auto fighter = [&](const std::string& name, Vec3 at, platform::Color color) -> auto& {
        auto& object = MakeBody(engine, name, at, "fighter_body", color, 0.9f, 0.9f, 2);
        object.AddComponent<platform::Animator>().SetController(controller);
        return object;
    };
    // Each fighter's object is also its body: wrestler1obj is wrestler1's object.
    auto& one = fighter("wrestler1", kWrestler1Origin, kFighterOne);
    auto& two = fighter("wrestler2", kWrestler2Origin, kFighterTwo);
    // Fighter two comes from the right and faces fighter one.
    two.GetComponent<platform::SpriteRenderer>()->flipX = true;
    auto& track = MakeBody(engine, "wrestlerTrack", kTrackOrigin, "track", {}, 0.9f, 0.6f, 1);
    MakeBody(engine, "Mat", kMat, "mat", {}, kRingWidth, kRingHeight, -1);
    for (const ArenaLayer& layer : kArena) {
        MakeBody(engine, layer.name, layer.at, layer.sprite, {}, layer.width, layer.height,
                 layer.order);
    }

    flight.wrestler1 = one.node;
    flight.wrestler2 = two.node;
    flight.wrestlerTrack = track.node;
    flight.wrestler1obj = one;
    flight.wrestler2obj = two;
    flight.anim = one.GetComponent<platform::Animator>();
    flight.anim2 = two.GetComponent<platform::Animator>();

    flight.wrestler1Origin = MakeMarker(engine, "wrestler1Origin", kWrestler1Origin);
    flight.wrestler2Origin = MakeMarker(engine, "wrestler2Origin", kWrestler2Origin);
    flight.wrestlerTrackOrigin = MakeMarker(engine, "wrestlerTrackOrigin", kTrackOrigin);
    flight.wrestler1Loose = MakeMarker(engine, "wrestler1Loose", kWrestler1Loose);
    flight.wrestler2Loose = MakeMarker(engine, "wrestler2Loose", kWrestler2Loose);
    flight.wrestler1Destination = MakeMarker(engine, "wrestler1Destination", kWrestler1Destination);
    flight.wrestler2Destination = MakeMarker(engine, "wrestler2Destination", kWrestler2Destination);
    flight.wrestlerTrackDestination =
        MakeMarker(engine, "wrestlerTrackDestination", kTrackDestination);
    flight.wrestler1LooseEnd = MakeMarker(engine, "wrestler1LooseEnd", kWrestler1LooseEnd);
    flight.wrestler2LooseEnd = MakeMarker(engine, "wrestler2LooseEnd", kWrestler2LooseEnd);
    flight.wreslter1Lose = MakeMarker(engine, "wreslter1Lose", kWrestler1Rest);
    flight.wrestler2Lose = MakeMarker(engine, "wrestler2Lose", kWrestler2Rest);

    auto& camera = engine.CreateObject("MainCamera");
    camera.tag = "MainCamera";
    camera.node.position = kCamera;
}

} // namespace content
