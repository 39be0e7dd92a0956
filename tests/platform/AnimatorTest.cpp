#include "platform/Animator.hpp"

#include "Recorder.hpp"
#include "platform/Engine.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace platform;
using rps_test::Harness;
using rps_test::OneScene;
using Op = AnimatorCondition::Op;

// Idle -> Throw needs both flags; Throw -> Lose exists only from Throw; from any state, result 1
// wins, and any other non-zero result loses (listed second, so it must not shadow the win).
std::shared_ptr<const AnimatorController> Fighter() {
    auto c = std::make_shared<AnimatorController>();
    c->boolParameters = {"ready", "go"};
    c->intParameters = {"result"};
    c->states = {{"Idle", "stand", "breathe"},
                 {"Throw", "fist", "shake"},
                 {"Win", "cheer", "jump"},
                 {"Lose", "fall", "none"}};
    // The order decides when several hold: Throw comes before the any-state entries, which have an
    // empty source name.
    c->transitions = {
        {"Idle", "Throw", {{"ready", Op::IsTrue}, {"go", Op::IsTrue}}},
        {"Throw", "Lose", {{"ready", Op::IsFalse}}},
        {"", "Win", {{"result", Op::Equals, 1}}},
        {"", "Lose", {{"result", Op::NotEquals, 0}}},
    };
    return c;
}

// A started scene with one fighter whose animator runs the controller above.
struct AnimatorTest : ::testing::Test {
    AnimatorTest()
        : h(OneScene([this](Engine& e) {
              animator = &e.CreateObject("fighter").AddComponent<Animator>();
              animator->SetController(Fighter());
          })) {
        // Start runs the builder above, which sets animator; before it the pointer is still null.
        h.engine->Start();
    }

    // A missing state becomes a readable name, so a failing comparison prints it instead of
    // following a null pointer.
    std::string State() const { return animator->state() ? animator->state()->name : "(none)"; }

    Animator* animator = nullptr;
    Harness h;
};

TEST_F(AnimatorTest, DeclaredParametersStartFalseOrZeroInTheEntryState) {
    EXPECT_EQ(animator->parameters(), (std::map<std::string, AnimatorValue>{
                                          {"ready", false}, {"go", false}, {"result", 0}}));
    EXPECT_FALSE(animator->GetBool("ready"));
    EXPECT_EQ(animator->GetInteger("result"), 0);
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(animator->state()->pose, "stand");
}

TEST_F(AnimatorTest, SettingAnUndeclaredOrMistypedParameterThrowsAndChangesNothing) {
    const auto before = animator->parameters();
    // Names are case-sensitive, so Ready is as undeclared as score; the other two exist but have
    // the other type.
    EXPECT_THROW(animator->SetBool("Ready", true), Error);
    EXPECT_THROW(animator->SetInteger("score", 3), Error);
    EXPECT_THROW(animator->SetInteger("ready", 1), Error);
    EXPECT_THROW(animator->SetBool("result", true), Error);
    EXPECT_EQ(animator->parameters(), before);
}

struct TransitionCase {
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture anything.
    void (*set)(Animator& animator);
    const char* state; // after one frame from Idle
};

// Names the case in test lists, which would otherwise show the struct's raw bytes.
void PrintTo(const TransitionCase& c, std::ostream* os) {
    *os << c.name;
}

class AnimatorTransition : public AnimatorTest,
                           public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(AnimatorTransition, ChangesTheStateWhenItsConditionsHold) {
    GetParam().set(*animator);
    h.Frames(1);
    EXPECT_EQ(State(), GetParam().state);
}

// For FromAnyState, result 2 is neither 1 nor 0, so of the any-state entries only Lose holds.
// Result 1 satisfies both of them, and Win is listed first. With both flags set as well, Idle to
// Throw comes before either.
INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorTransition,
    ::testing::Values(
        TransitionCase{"NothingHolds", [](Animator&) {}, "Idle"},
        TransitionCase{"OnlySomeConditionsHold", [](Animator& a) { a.SetBool("ready", true); },
                       "Idle"},
        TransitionCase{"AllConditionsHold",
                       [](Animator& a) {
                           a.SetBool("ready", true);
                           a.SetBool("go", true);
                       },
                       "Throw"},
        TransitionCase{"FromAnyState", [](Animator& a) { a.SetInteger("result", 2); }, "Lose"},
        TransitionCase{"FirstOfTwoThatHold", [](Animator& a) { a.SetInteger("result", 1); }, "Win"},
        TransitionCase{"FromStateListedFirst",
                       [](Animator& a) {
                           a.SetBool("ready", true);
                           a.SetBool("go", true);
                           a.SetInteger("result", 1);
                       },
                       "Throw"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(AnimatorTest, ATransitionFromAStateAppliesOnlyInThatState) {
    animator->SetBool("ready", true);
    animator->SetBool("go", true);
    h.Frames(1);
    ASSERT_EQ(State(), "Throw");
    // result is still 0, so only the transition from Throw can lead to Lose here. In Idle a false
    // ready had no such effect.
    animator->SetBool("ready", false);
    h.Frames(1);
    EXPECT_EQ(State(), "Lose");
}

TEST_F(AnimatorTest, EachFrameGoesOnFromTheStateTheLastOneReached) {
    animator->SetBool("ready", true);
    animator->SetBool("go", true);
    animator->SetInteger("result", 1);
    // Nothing is set after this: each state reached lets the next transition hold. From Win the
    // any-state Lose holds (result is not 0), and from Lose the Win listed before it.
    std::vector<std::string> states;
    // In Win the Win entry's condition still holds, yet Lose is taken: the state already reached
    // is not entered again.
    for (int i = 0; i < 4; ++i) {
        h.Frames(1);
        states.push_back(State());
    }
    EXPECT_THAT(states, ::testing::ElementsAre("Throw", "Win", "Lose", "Win"));
    animator->SetInteger("result", 1); // the value it has: nothing changes
    animator->SetInteger("result", 0);
    h.Frames(2);
    EXPECT_EQ(State(), "Win");
}

TEST_F(AnimatorTest, ATransitionResetsTheTimeInState) {
    h.Frames(3, 0.25f);
    EXPECT_FLOAT_EQ(animator->timeInState(), 0.75f);
    animator->SetInteger("result", 1);
    h.Frames(1, 0.25f);
    ASSERT_EQ(State(), "Win");
    // The frame that changes the state leaves 0, not its own 0.25.
    EXPECT_FLOAT_EQ(animator->timeInState(), 0.0f);
    // Otherwise the any-state Lose would hold in the next frame and reset the time again.
    animator->SetInteger("result", 0);
    h.Frames(2, 0.25f);
    ASSERT_EQ(State(), "Win");
    EXPECT_FLOAT_EQ(animator->timeInState(), 0.5f);
}

} // namespace
