/*
 * Checks the vector and angle math, then the rules by which an object tree is switched on and off.
 * For the latter a Recorder on each object writes its hooks into a Journal as "name.hook", and the
 * tests compare that list after SetActive or after some frames. The journal is usually cleared
 * between steps, so each comparison covers only the latest change. Hook order matters in most of
 * these comparisons: a parent comes before its child, and OnCreate before the first OnEnable.
 */
#include "Recorder.hpp"
#include "platform/Engine.hpp"
#include "platform/Math.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <utility>

namespace {

using namespace platform;
using rps_test::Harness;
using rps_test::Journal;
using rps_test::OneScene;
using rps_test::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Compares each axis by itself, so a failure says which one is off.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Node, EulerAnglesAreEachBroughtIntoZeroTo360) {
    struct Case {
        Vec3 set;
        Vec3 reads;
    };
    // Whole turns are added or taken away: -450 + 720 gives 270, and 810 - 720 gives 90. For -1e-6
    // a plain + 360 rounds to exactly 360 in a float, which is outside the range.
    const Case cases[] = {
        {{0, 0, -90}, {0, 0, 270}},
        {{0, 0, 720}, {0, 0, 0}},
        {{360, -360, 359.5f}, {0, 0, 359.5f}},
        {{-450, 810, -1e-6f}, {270, 90, 0}}, // a hair below 0 must not read as 360
        {{45, 90, 180}, {45, 90, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.set.x << ", " << c.set.y << ", " << c.set.z);
        Node node;
        node.SetEulerAngles(c.set);
        const Vec3 read = node.EulerAngles();
        // The exact range is checked apart from the value, because the tolerance below would let a
        // tiny negative angle pass as 0.
        for (float angle : {read.x, read.y, read.z}) {
            EXPECT_GE(angle, 0.0f);
            EXPECT_LT(angle, 360.0f);
        }
        ExpectNear(read, c.reads, 1e-4f);
    }
}

// Rotations apply about z, then x, then y: the mixed cases tell that order from the others.
TEST(Node, TransformDirectionTurnsLocalAxesIntoSceneAxes) {
    struct Case {
        Vec3 euler;
        Vec3 local;
        Vec3 scene;
    };
    // Take {90, 0, 90} with local up: the turn about z gives (-1, 0, 0), and the turn about x
    // leaves that alone. With x first, up would become (0, 0, 1) and stay there under z. The {2,
    // 0, 0} case shows that length is kept.
    const Case cases[] = {
        {{0, 0, 90}, {0, 1, 0}, {-1, 0, 0}},  {{0, 0, -90}, {0, 1, 0}, {1, 0, 0}},
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},   {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{90, 0, 90}, {0, 1, 0}, {-1, 0, 0}}, {{0, 90, 90}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 180}, {2, 0, 0}, {-2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.euler.x << ", " << c.euler.y << ", " << c.euler.z);
        Node node;
        node.SetEulerAngles(c.euler);
        ExpectNear(node.TransformDirection(c.local), c.scene, 1e-6f);
    }
    Node node;
    node.SetEulerAngles({0, 0, 90});
    // Up is the local y axis in scene terms, so it matches the first case above.
    ExpectNear(node.Up(), {-1, 0, 0}, 1e-6f);
}

TEST(Math, DistanceIsEuclidean) {
    EXPECT_FLOAT_EQ(Distance({0, 0, 0}, {3, 4, 0}), 5.0f);
    EXPECT_FLOAT_EQ(Distance({1, 2, 3}, {1, 2, 3}), 0.0f);
    // The differences are 1, 2 and 2, and the root of 1 + 4 + 4 is 3.
    EXPECT_FLOAT_EQ(Distance({-1, -2, -2}, {0, 0, 0}), 3.0f);
}

TEST(Math, LerpClampsItsParameter) {
    const Vec3 a{0, 10, -4};
    const Vec3 b{10, 20, 4};
    struct Case {
        float t;
        Vec3 expected;
    };
    // Halfway gives 5, 15 and 0. Values outside 0 to 1 stop at the nearer end, and NaN has to
    // count as 0, or it would spread into all three coordinates.
    const Case cases[] = {
        {0.5f, {5, 15, 0}},
        {0, a},
        {1, b},
        {-3, a},
        {7, b},
        {std::numeric_limits<float>::quiet_NaN(), a},
        {std::numeric_limits<float>::infinity(), b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        // Compared exactly, so the ends must come out as a and b without rounding error.
        EXPECT_EQ(Lerp(a, b, c.t), c.expected);
    }
}

// A started scene of a parent with a child and a grandchild, each with a Recorder.
struct ObjectTest : ::testing::Test {
    ObjectTest()
        : h(OneScene([this](Engine& e) {
              parent = &e.CreateObject("parent");
              child = &e.CreateObject("child", parent);
              grandchild = &e.CreateObject("grandchild", child);
              for (Object* o : {parent, child, grandchild}) {
                  o->AddComponent<Recorder>(journal);
              }
          })) {
        // The first frame gets the start-up hooks out of the way; clearing the journal leaves the
        // tests with only what they cause themselves.
        h.Frames(1);
        journal.clear();
    }

    Journal journal;
    Object* parent = nullptr;
    Object* child = nullptr;
    Object* grandchild = nullptr;
    // Must stay the last member. The scene builder given to it fills in the pointers above and its
    // recorders write to the journal, so those have to be initialised before it and destroyed
    // after it.
    Harness h;
};

TEST_F(ObjectTest, DeactivatingAParentDisablesTheTreeAndReactivatingEnablesIt) {
    parent->SetActive(false);
    EXPECT_THAT(journal,
                ElementsAre("parent.OnDisable", "child.OnDisable", "grandchild.OnDisable"));
    // activeSelf is the object's own switch and is not changed by its parent; activeInHierarchy
    // also takes in the objects above it.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_FALSE(grandchild->GetComponent<Recorder>()->isActiveAndEnabled());
    journal.clear();
    // Frames go by without an OnFrame for anything in the inactive tree.
    h.Frames(2);
    EXPECT_THAT(journal, IsEmpty());

    // Coming back brings OnEnable and then OnFrame, but no second OnCreate or OnFirstFrame.
    parent->SetActive(true);
    h.Frames(1);
    EXPECT_THAT(journal, ElementsAre("parent.OnEnable", "child.OnEnable", "grandchild.OnEnable",
                                     "parent.OnFrame", "child.OnFrame", "grandchild.OnFrame"));
}

// isActiveAndEnabled is kept, not worked out when asked: every change of one of its parts must
// reach it, down the tree and on components added late.
TEST_F(ObjectTest, ActiveAndEnabledFollowsEachOfItsParts) {
    // These references are used for the whole test. The last step destroys g and reads it again
    // with no frame in between, so the component must still be readable then and must no longer
    // count as enabled.
    Recorder& p = *parent->GetComponent<Recorder>();
    Recorder& c = *child->GetComponent<Recorder>();
    Recorder& g = *grandchild->GetComponent<Recorder>();
    Recorder* late = nullptr;
    struct Step {
        const char* what;
        std::function<void()> act;
        // What isActiveAndEnabled should say for the first Recorder of each object after the step.
        bool parent, child, grandchild;
    };
    // The steps build on one another, so their order matters. When the parent is reactivated, for
    // example, the child still reads false because the first step disabled its component.
    const Step steps[] = {
        {"child disabled", [&] { c.SetEnabled(false); }, true, false, true},
        {"parent deactivated", [&] { parent->SetActive(false); }, false, false, false},
        {"a component added to the inactive grandchild",
         [&] { late = &grandchild->AddComponent<Recorder>(journal, "late"); }, false, false, false},
        {"parent reactivated", [&] { parent->SetActive(true); }, true, false, true},
        {"child enabled", [&] { c.SetEnabled(true); }, true, true, true},
        {"child deactivated", [&] { child->SetActive(false); }, true, false, false},
        {"child reactivated", [&] { child->SetActive(true); }, true, true, true},
        {"grandchild's first component destroyed", [&] { h.engine->Destroy(g); }, true, true,
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(p.isActiveAndEnabled(), step.parent);
        EXPECT_EQ(c.isActiveAndEnabled(), step.child);
        EXPECT_EQ(g.isActiveAndEnabled(), step.grandchild);
        if (late != nullptr) {
            // This component is never disabled itself, so it follows its object alone, even after
            // the other Recorder on that object is destroyed.
            EXPECT_EQ(late->isActiveAndEnabled(), grandchild->activeInHierarchy());
        }
    }
}

TEST_F(ObjectTest, AChildThatIsInactiveItselfStaysUntouched) {
    child->SetActive(false);
    journal.clear();

    // The child is already off, so neither it nor the grandchild hears about the parent going off
    // or coming back.
    parent->SetActive(false);
    EXPECT_THAT(journal, ElementsAre("parent.OnDisable"));
    journal.clear();
    parent->SetActive(true);
    EXPECT_THAT(journal, ElementsAre("parent.OnEnable"));
    EXPECT_FALSE(child->activeSelf());
    EXPECT_FALSE(grandchild->activeInHierarchy());
    journal.clear();
    h.Frames(1);
    EXPECT_THAT(journal, ElementsAre("parent.OnFrame"));
}

TEST_F(ObjectTest, AnObjectMadeUnderAnInactiveTreeWakesWithIt) {
    parent->SetActive(false);
    journal.clear();
    // Made below three levels that are all inactive because of the topmost one.
    Object& late = h.engine->CreateObject("late", grandchild);
    late.AddComponent<Recorder>(journal);
    EXPECT_FALSE(late.activeInHierarchy());
    EXPECT_THAT(journal, IsEmpty());

    // Moves the block from the parent to the child, so switching the parent on must stop at the
    // child and not reach the new object.
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_FALSE(late.activeInHierarchy()) << "its grandparent is still inactive";
    journal.clear();
    // The last block is gone. The older objects only get OnEnable, while the new one gets its
    // delayed OnCreate first.
    child->SetActive(true);
    EXPECT_TRUE(late.activeInHierarchy());
    EXPECT_THAT(journal, ElementsAre("child.OnEnable", "grandchild.OnEnable", "late.OnCreate",
                                     "late.OnEnable"));
}

// Hooks run while SetActive walks the object's components; what they do must not derail it.
TEST(Object, HooksMayAddComponentsWhileTheirObjectIsSwitched) {
    Journal journal;
    Harness h(OneScene([&](Engine& e) {
        e.CreateObject("o").AddComponent<Recorder>(
            journal, "adder", [&](Recorder& r, std::string_view hook) {
                // Stays quiet until a frame has been counted, so the object enters the test with a
                // single component. The added recorders have no callback and so add nothing in
                // turn.
                if (r.engine().frameCount() > 0 && (hook == "OnEnable" || hook == "OnDisable")) {
                    // Several at once, because a walk that kept iterators or references into a
                    // growing list would be broken by this.
                    for (int i = 0; i < 4; ++i) {
                        r.object().AddComponent<Recorder>(journal, std::string(hook) + "Added");
                    }
                }
            });
    }));
    h.Frames(1);
    Object& o = *h.engine->Find("o");
    journal.clear();

    o.SetActive(false);
    // The object is already inactive when the four are added, so they get no hook yet.
    EXPECT_THAT(journal, ElementsAre("adder.OnDisable"));
    journal.clear();
    o.SetActive(true);
    // Only the first entry is fixed; the hooks of the eight added components are counted, whatever
    // their order.
    EXPECT_EQ(journal.front(), "adder.OnEnable");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "OnDisableAdded.OnCreate"), 4);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "OnEnableAdded.OnCreate"), 4);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "OnEnableAdded.OnEnable"), 4);
    // The adder itself, four added while switching off and four while switching on.
    EXPECT_EQ(o.components().size(), 9u);
}

TEST(Object, AnOnEnableThatSwitchesItsObjectOffStopsTheRestFromEnabling) {
    Journal journal;
    bool switchOff = false;
    Harness h(OneScene([&](Engine& e) {
        Object& o = e.CreateObject("o");
        o.AddComponent<Recorder>(journal, "first", [&](Recorder& r, std::string_view hook) {
            // The exchange clears the flag as it reads it, so the hook switches the object off
            // only once. It is reached only for OnEnable, so other hooks do not use up the flag.
            if (hook == "OnEnable" && std::exchange(switchOff, false)) {
                r.object().SetActive(false);
            }
        });
        o.AddComponent<Recorder>(journal, "second");
    }));
    h.Frames(1);
    Object& o = *h.engine->Find("o");
    o.SetActive(false);
    journal.clear();

    switchOff = true;
    // SetActive(false) runs inside this call. The outer call has to notice it and stop: "second"
    // was never enabled, so it gets neither OnEnable nor OnDisable.
    o.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("first.OnEnable", "first.OnDisable"));
    EXPECT_FALSE(o.activeSelf());
    journal.clear();
    // With the flag used up, nothing interferes and both components are enabled.
    o.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("first.OnEnable", "second.OnEnable"));
}

struct InactiveCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    bool underInactiveParent; // else the object itself is inactive
};

// Names the case in test lists, which would otherwise show the struct's raw bytes.
void PrintTo(const InactiveCase& c, std::ostream* os) {
    *os << c.name;
}

class ObjectCreatedInactive : public ::testing::TestWithParam<InactiveCase> {};

TEST_P(ObjectCreatedInactive, GetsOnCreateOnlyWhenFirstActivated) {
    Journal journal;
    // The object whose own switch is turned, which is either the one with the Recorder or its
    // parent.
    Object* switched = nullptr;
    Harness h(OneScene([&](Engine& e) {
        Object& outer = e.CreateObject("outer");
        Object& inner = e.CreateObject("inner", &outer);
        switched = GetParam().underInactiveParent ? &outer : &inner;
        // Switched off before the Recorder is added, so the component does not see an active
        // object at any point of the build.
        switched->SetActive(false);
        inner.AddComponent<Recorder>(journal);
    }));
    h.Frames(2);
    EXPECT_THAT(journal, IsEmpty());

    switched->SetActive(true);
    EXPECT_THAT(journal, ElementsAre("inner.OnCreate", "inner.OnEnable"));
    // OnFirstFrame belongs to the first frame after activation. Switching off and on again
    // afterwards brings only OnDisable and OnEnable.
    h.Frames(1);
    switched->SetActive(false);
    switched->SetActive(true);
    EXPECT_THAT(journal, ElementsAre("inner.OnCreate", "inner.OnEnable", "inner.OnFirstFrame",
                                     "inner.OnFrame", "inner.OnDisable", "inner.OnEnable"));
}

// The same, for a component added outside any scene build.
TEST(Object, AComponentAddedToAnInactiveObjectWaitsForActivation) {
    Journal journal;
    Harness h(OneScene());
    // Starts the engine without running a frame. Both hooks are therefore expected from the
    // SetActive call itself, not from a later frame.
    h.engine->Start();
    Object& o = h.engine->CreateObject("o");
    o.SetActive(false);
    o.AddComponent<Recorder>(journal);
    EXPECT_THAT(journal, IsEmpty());
    o.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("o.OnCreate", "o.OnEnable"));
}

INSTANTIATE_TEST_SUITE_P(Object, ObjectCreatedInactive,
                         ::testing::Values(InactiveCase{"Itself", false},
                                           InactiveCase{"UnderItsParent", true}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
