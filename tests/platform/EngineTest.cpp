/*
 * Drives a game engine through whole frames and checks what runs, in what order, and what is left
 * afterwards. Many tests build a small scene whose Recorder components write their hooks into a
 * shared Journal as "label.Hook", some with an action that steps in from inside a hook. Click,
 * Destroy and LoadScene take effect at set points of a frame, so a test makes the request, steps
 * frames and then reads the journal. The later tests pass in services of their own to watch
 * advertisements, failures and the session's end. Journals and captured locals are declared before
 * the engine because hooks and commands refer to them.
 */
#include "platform/Engine.hpp"

#include "../support/FullDisk.hpp"
#include "../support/TempDir.hpp"
#include "Recorder.hpp"

#include <algorithm>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace {

using namespace platform;
using rps_test::Harness;
using rps_test::Journal;
using rps_test::OneScene;
using rps_test::Recorder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A wait of zero seconds still gives way: when started from OnCreate, the task writes its first
// line after the OnFrame hooks of the next frame. The second line follows in that same frame. The
// journal is held by reference and must outlive the task.
Task SecondsThenEndOfFrame(Journal& journal) {
    co_await WaitForSeconds{0};
    journal.push_back("task.seconds");
    co_await WaitForEndOfFrame{};
    journal.push_back("task.endOfFrame");
}

TEST(EngineHooks, FollowTheLifecycleOfAComponent) {
    Journal journal;
    Recorder* recorder = nullptr;
    Harness h(OneScene(
        [&](Engine& e) { recorder = &e.CreateObject("a").AddComponent<Recorder>(journal); }));
    h.engine->Start();
    EXPECT_THAT(journal, ElementsAre("a.OnCreate", "a.OnEnable"));

    h.Frames(2);
    // Switching off and on again brings OnDisable and OnEnable, but no second OnFirstFrame in the
    // frame that follows.
    recorder->SetEnabled(false);
    recorder->SetEnabled(true);
    h.Frames(1);
    // Destroy called between frames still leaves the object one more OnFrame; the teardown comes
    // at the end of that frame. That makes four OnFrame lines in all: two, one and this one.
    h.engine->Destroy(recorder->object());
    h.Frames(1);
    EXPECT_THAT(journal, ElementsAre("a.OnCreate", "a.OnEnable", "a.OnFirstFrame", "a.OnFrame",
                                     "a.OnFrame", "a.OnDisable", "a.OnEnable", "a.OnFrame",
                                     "a.OnFrame", "a.OnDisable", "a.OnDestroy"));
}

// One frame that exercises every phase, across objects whose components were made interleaved.
TEST(EngineHooks, OneFrameRunsItsPhasesInOrderAndComponentsInCreationOrder) {
    Journal journal;
    Object* victim = nullptr;
    Button* button = nullptr;
    // Given to "a1" alone. The task starts before the first frame, while the destruction and the
    // load are asked for from inside it, so one frame has work for each of its phases. The frame
    // count is already 1 in the first frame's hooks.
    auto act = [&](Recorder& r, std::string_view hook) {
        if (hook == "OnCreate") {
            r.StartTask(SecondsThenEndOfFrame(journal));
        } else if (hook == "OnFrame" && r.engine().frameCount() == 1) {
            r.engine().Destroy(*victim);
            r.engine().LoadScene("Next");
        }
    };
    SceneTable scenes{
        "First",
        {{"First",
          [&](Engine& e) {
              Object& a = e.CreateObject("a");
              Object& b = e.CreateObject("b");
              // Made in the order a1, b1, a2, across two objects: hooks that ran object by object
              // would give a1, a2, b1 instead.
              a.AddComponent<Recorder>(journal, "a1", act);
              b.AddComponent<Recorder>(journal, "b1");
              a.AddComponent<Recorder>(journal, "a2");
              victim = &e.CreateObject("victim");
              victim->AddComponent<Recorder>(journal);
              button = &e.CreateObject("button").AddComponent<Button>();
              button->onClick = [&](const std::string&) { journal.push_back("click"); };
          }},
         {"Next", [&](Engine& e) { e.CreateObject("n").AddComponent<Recorder>(journal); }}}};
    Harness h(std::move(scenes));
    h.engine->Start();
    // Queued before any frame has run, and it still waits until the first-frame hooks are done.
    // Clearing the journal next drops the hooks that Start ran.
    h.engine->Click(*button);
    journal.clear();

    h.Frames(1);
    // The order to keep: first-frame hooks, presses, OnFrame, timed tasks, end-of-frame tasks,
    // destroyed objects, and last the change of scene. In the old scene's teardown each OnDisable
    // comes before the first OnDestroy.
    EXPECT_THAT(journal, ElementsAre("a1.OnFirstFrame", "b1.OnFirstFrame", "a2.OnFirstFrame",
                                     "victim.OnFirstFrame", "click", "a1.OnFrame", "b1.OnFrame",
                                     "a2.OnFrame", "victim.OnFrame", "task.seconds",
                                     "task.endOfFrame", "victim.OnDisable", "victim.OnDestroy",
                                     "a1.OnDisable", "b1.OnDisable", "a2.OnDisable", "a1.OnDestroy",
                                     "b1.OnDestroy", "a2.OnDestroy", "n.OnCreate", "n.OnEnable"));
}

TEST(EngineHooks, AComponentMadeDuringAFrameHasItsFirstFrameInTheNext) {
    Journal journal;
    auto spawn = [&](Recorder& r, std::string_view hook) {
        // The check on the frame count makes this happen once; without it a new "late" would
        // appear in each frame.
        if (hook == "OnFrame" && r.engine().frameCount() == 1) {
            r.engine().CreateObject("late").AddComponent<Recorder>(journal);
        }
    };
    Harness h(OneScene(
        [&](Engine& e) { e.CreateObject("a").AddComponent<Recorder>(journal, "", spawn); }));
    h.engine->Start();
    journal.clear();

    h.Frames(1);
    EXPECT_THAT(journal,
                ElementsAre("a.OnFirstFrame", "a.OnFrame", "late.OnCreate", "late.OnEnable"));
    journal.clear();
    h.Frames(1);
    // The newcomer's first-frame hook comes ahead of the older component's OnFrame, because the
    // first-frame hooks form a phase of their own before the OnFrame hooks.
    EXPECT_THAT(journal, ElementsAre("late.OnFirstFrame", "a.OnFrame", "late.OnFrame"));
}

// A reference wired after AddComponent must already be set when the scene's hooks run.
TEST(EngineHooks, SceneHooksWaitUntilTheBuilderHasWiredEverything) {
    struct Wired : Component {
        Ref<Object> peer;
        bool sawPeer = false;
        // Tells what was wired at the moment the hook ran. The builder sets the peer in its last
        // statement, so this stays false if OnCreate runs from within AddComponent.
        void OnCreate() override { sawPeer = peer && peer->name() == "peer"; }
    };
    Journal journal;
    Wired* wired = nullptr;
    Harness h(OneScene([&](Engine& e) {
        wired = &e.CreateObject("a").AddComponent<Wired>();
        e.CreateObject("b").AddComponent<Recorder>(journal);
        // By now two components have been added, so an empty journal shows that their hooks are
        // being held back. The check after Start shows that they do come once the builder has
        // returned.
        EXPECT_THAT(journal, IsEmpty()) << "a hook ran while the scene was being built";
        wired->peer = e.CreateObject("peer");
    }));
    h.engine->Start();
    EXPECT_TRUE(wired->sawPeer);
    EXPECT_THAT(journal, ElementsAre("b.OnCreate", "b.OnEnable"));
}

TEST(EngineScenes, StartBuildsTheFirstScene) {
    Harness h(SceneTable{"Title",
                         {{"Title", [](Engine& e) { e.CreateObject("logo"); }},
                          {"Game", [](Engine& e) { e.CreateObject("board"); }}}});
    // Making the engine builds nothing; the first scene comes with Start. Find answers null for a
    // name it does not know, which the check for "board" relies on too.
    EXPECT_EQ(h.engine->Find("logo"), nullptr);
    h.engine->Start();
    EXPECT_EQ(h.engine->activeScene(), "Title");
    ASSERT_NE(h.engine->Find("logo"), nullptr);
    EXPECT_EQ(h.engine->Find("logo")->scene(), "Title");
    EXPECT_EQ(h.engine->Find("board"), nullptr);
}

TEST(EngineScenes, UnknownSceneThrowsAndChangesNothing) {
    Harness h(OneScene([](Engine& e) { e.CreateObject("a"); }));
    h.engine->Start();
    EXPECT_FALSE(h.engine->HasScene("Nowhere"));
    EXPECT_THROW(h.engine->LoadScene("Nowhere"), Error);
    Ref<Object> a = h.engine->Find("a");
    // A load takes effect at the end of a frame, so one wrongly left pending by the failed call
    // would show only after this frame.
    h.Frames(1);
    EXPECT_EQ(h.engine->activeScene(), "Main");
    EXPECT_TRUE(a);
}

// The requesting command finishes, the rest of the frame runs in the old scene, the old scene's
// teardown still sees its own name, and only then is the new scene built.
TEST(EngineScenes, LoadTakesEffectAfterTheFramesCode) {
    Journal journal;
    auto withScene = [&](Recorder& r, std::string_view) {
        // Adds to the line just written, so it relies on Recorder writing its line before it calls
        // the action. The result reads "old.OnFrame in Old".
        journal.back() += " in " + r.engine().activeScene();
    };
    Button* button = nullptr;
    SceneTable scenes{"Old",
                      {{"Old",
                        [&](Engine& e) {
                            button = &e.CreateObject("button").AddComponent<Button>();
                            button->onClick = [&e, &journal](const std::string&) {
                                e.LoadScene("New");
                                // Written after the request on purpose: it shows that LoadScene
                                // returns to the command and that the active scene still has its
                                // old name.
                                journal.push_back("command goes on in " + e.activeScene());
                            };
                            e.CreateObject("old").AddComponent<Recorder>(journal, "", withScene);
                        }},
                       {"New", [&](Engine& e) {
                            e.CreateObject("new").AddComponent<Recorder>(journal, "", withScene);
                        }}}};
    Harness h(std::move(scenes));
    // Start was not called: the first frame starts the engine itself, so the builder has set the
    // button by the time it is clicked.
    h.Frames(1);
    h.engine->Click(*button);
    journal.clear();

    h.Frames(1);
    EXPECT_THAT(journal,
                ElementsAre("command goes on in Old", "old.OnFrame in Old", "old.OnDisable in Old",
                            "old.OnDestroy in Old", "new.OnCreate in New", "new.OnEnable in New"));
    EXPECT_EQ(h.engine->Find("old"), nullptr);
    EXPECT_EQ(h.engine->Find("button"), nullptr);
}

TEST(EngineScenes, DontDestroyOnLoadKeepsTheObjectTreeAndItsComponents) {
    Journal journal;
    SceneTable scenes{"One",
                      {{"One",
                        [&](Engine& e) {
                            Object& keeper = e.CreateObject("keeper");
                            keeper.AddComponent<Recorder>(journal);
                            e.CreateObject("child", &keeper);
                            // The mark is put on the parent alone, yet the child must move along
                            // with it; the checks on both scene names below depend on that.
                            e.DontDestroyOnLoad(keeper);
                            e.CreateObject("local");
                        }},
                       {"Two", [](Engine& e) { e.CreateObject("two"); }}}};
    Harness h(std::move(scenes));
    h.engine->Start();
    Ref<Object> keeper = h.engine->Find("keeper");
    Ref<Object> child = h.engine->Find("child");
    Ref<Recorder> recorder = keeper->GetComponent<Recorder>();
    Ref<Object> local = h.engine->Find("local");

    // Coming back to "One" runs its builder again and makes a second "keeper", so from here on a
    // search by name is ambiguous. The references taken above still mean the first tree.
    for (const char* next : {"Two", "One", "Two"}) {
        h.engine->LoadScene(next);
        h.Frames(1);
    }
    EXPECT_EQ(h.engine->activeScene(), "Two");
    EXPECT_FALSE(local);
    ASSERT_TRUE(keeper);
    EXPECT_TRUE(child);
    EXPECT_TRUE(recorder);
    EXPECT_EQ(keeper->scene(), "DontDestroyOnLoad");
    EXPECT_EQ(child->scene(), "DontDestroyOnLoad");
    // Both keepers write under the same label, so a count of zero says that neither was switched
    // off by the three loads.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "keeper.OnDisable"), 0);
    EXPECT_EQ(journal.back(), "keeper.OnFrame") << "the kept component stopped running";
}

// Other hooks of the same frame still see a destroyed object; it is gone once the frame ends.
TEST(EngineDestroy, AnObjectGoesAfterTheFramesHooks) {
    Journal journal;
    Object* victim = nullptr;
    bool victimAliveForLaterHook = false;
    // Frame 1 is run beforehand to get the first-frame hooks out of the way; the destruction falls
    // in frame 2, whose journal is the one compared.
    auto destroyVictim = [&](Recorder& r, std::string_view hook) {
        if (hook == "OnFrame" && r.engine().frameCount() == 2) {
            r.engine().Destroy(*victim);
        }
    };
    // Its component is made last, so its OnFrame runs after the killer's in the same frame, when
    // the destruction has been asked for but not carried out.
    auto checkVictim = [&](Recorder& r, std::string_view hook) {
        if (hook == "OnFrame" && r.engine().frameCount() == 2) {
            victimAliveForLaterHook = r.engine().Find("victim") == victim;
        }
    };
    Harness h(OneScene([&](Engine& e) {
        e.CreateObject("killer").AddComponent<Recorder>(journal, "", destroyVictim);
        victim = &e.CreateObject("victim");
        victim->AddComponent<Recorder>(journal);
        e.CreateObject("victimChild", victim).AddComponent<Recorder>(journal);
        e.CreateObject("witness").AddComponent<Recorder>(journal, "", checkVictim);
    }));
    h.Frames(1);
    // Taken while the objects live. After the next frame the raw pointer is dangling and must not
    // be followed, while a reference notices that its target has gone.
    Ref<Object> object = victim;
    Ref<Recorder> component = victim->GetComponent<Recorder>();
    Ref<Object> child = h.engine->Find("victimChild");
    EXPECT_TRUE(object == victim);
    EXPECT_TRUE(component == victim->GetComponent<Recorder>());

    journal.clear();
    h.Frames(1);
    EXPECT_TRUE(victimAliveForLaterHook);
    // The child goes with its parent although only the parent was named. Both get OnDisable before
    // either gets OnDestroy, the parent first each time.
    EXPECT_THAT(journal, ElementsAre("killer.OnFrame", "victim.OnFrame", "victimChild.OnFrame",
                                     "witness.OnFrame", "victim.OnDisable", "victimChild.OnDisable",
                                     "victim.OnDestroy", "victimChild.OnDestroy"));
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_FALSE(child);
    EXPECT_EQ(object.get(), nullptr);
    // Following a dead reference throws instead of touching freed memory; get is the way to ask
    // without an exception.
    EXPECT_THROW((void)object->name(), Error);
    EXPECT_THROW(component->SetEnabled(false), Error);
    EXPECT_EQ(h.engine->Find("victim"), nullptr);
    EXPECT_EQ(h.engine->Find("victimChild"), nullptr);
}

TEST(EngineDestroy, ASingleComponentGoesAfterTheFramesHooksAndItsObjectStays) {
    Journal journal;
    Ref<Recorder> doomed;
    bool doomedAliveForLaterHook = false;
    auto destroyDoomed = [&](Recorder& r, std::string_view hook) {
        if (hook == "OnFrame" && r.engine().frameCount() == 2) {
            r.engine().Destroy(*doomed);
        }
    };
    auto checkDoomed = [&](Recorder& r, std::string_view hook) {
        if (hook == "OnFrame" && r.engine().frameCount() == 2) {
            doomedAliveForLaterHook = doomed.get() != nullptr;
        }
    };
    Harness h(OneScene([&](Engine& e) {
        Object& o = e.CreateObject("o");
        doomed = o.AddComponent<Recorder>(journal, "doomed");
        // A second component, to show that the object keeps what was not destroyed: of the two,
        // one is left at the end.
        o.AddComponent<Button>();
        e.CreateObject("killer").AddComponent<Recorder>(journal, "", destroyDoomed);
        // Made after the killer, so it looks at the doomed component later in the same frame and
        // must still find it.
        e.CreateObject("witness").AddComponent<Recorder>(journal, "", checkDoomed);
    }));
    h.Frames(1);
    Object* o = h.engine->Find("o");
    journal.clear();

    h.Frames(1);
    EXPECT_TRUE(doomedAliveForLaterHook);
    EXPECT_THAT(journal, ElementsAre("doomed.OnFrame", "killer.OnFrame", "witness.OnFrame",
                                     "doomed.OnDisable", "doomed.OnDestroy"));
    EXPECT_FALSE(doomed);
    EXPECT_THROW(doomed->SetEnabled(true), Error);
    EXPECT_EQ(h.engine->Find("o"), o);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(o->GetComponent<Button>(), nullptr);
    EXPECT_EQ(o->components().size(), 1u);
}

// An object made under a dying parent by that parent's own teardown must go with it.
TEST(EngineDestroy, AChildMadeDuringTheTeardownGoesWithItsParent) {
    Journal journal;
    auto spawnChild = [&](Recorder& r, std::string_view hook) {
        if (hook == "OnDisable" || hook == "OnDestroy") {
            Object& child = r.engine().CreateObject(std::string(hook) + "Child", &r.object());
            // The child's recorder has no action of its own, so its teardown makes no further
            // children and the chain stops at one level.
            child.AddComponent<Recorder>(journal);
        }
    };
    Harness h(OneScene([&](Engine& e) {
        e.CreateObject("parent").AddComponent<Recorder>(journal, "", spawnChild);
    }));
    h.Frames(1);
    h.engine->Destroy(*h.engine->Find("parent"));
    journal.clear();

    // The second frame gives a child made during the first one's teardown time to go, should it
    // not go along at once.
    h.Frames(2);
    EXPECT_THAT(h.engine->Objects(), IsEmpty());
    for (const char* child : {"OnDisableChild", "OnDestroyChild"}) {
        const std::string name = child;
        // Exactly one of each: none would mean that a child was dropped without its teardown, two
        // that it was torn down both with its parent and by itself.
        EXPECT_EQ(std::count(journal.begin(), journal.end(), name + ".OnDisable"), 1) << name;
        EXPECT_EQ(std::count(journal.begin(), journal.end(), name + ".OnDestroy"), 1) << name;
    }
}

// Two kinds of service, to see that the table keeps types apart.
class Keeper : public PassiveComponent {};
class Counter : public PassiveComponent {};

// The rule for a second registration, and the two ways a place is freed.
TEST(EngineGameServices, TheFirstLiveServiceHoldsItsPlaceUntilDestroyedOrWithdrawn) {
    Harness h(OneScene([](Engine& e) {
        e.CreateObject("a").AddComponent<Keeper>();
        e.CreateObject("b").AddComponent<Keeper>();
    }));
    Engine& engine = *h.engine;
    engine.Start();
    Keeper& a = *engine.Find("a")->GetComponent<Keeper>();
    Keeper& b = *engine.Find("b")->GetComponent<Keeper>();
    EXPECT_FALSE(engine.Service<Keeper>()) << "none registered yet";

    // The result says whether the caller holds the place afterwards, so registering the holder
    // again is true, while a second of the same type is refused and leaves the first in place.
    EXPECT_TRUE(engine.RegisterService(a));
    EXPECT_TRUE(engine.RegisterService(a)) << "the holder again";
    EXPECT_FALSE(engine.RegisterService(b)) << "a second while the first lives";
    EXPECT_EQ(engine.Service<Keeper>().get(), &a);
    EXPECT_FALSE(engine.Service<Counter>()) << "another type's place";

    // Called by one that does not hold the place, this must change nothing; otherwise the refused
    // second service could throw out the first by cleaning up after itself.
    engine.WithdrawService(b);
    EXPECT_EQ(engine.Service<Keeper>().get(), &a) << "only the holder frees its place";
    engine.WithdrawService(a);
    EXPECT_FALSE(engine.Service<Keeper>());
    EXPECT_TRUE(engine.RegisterService(b));

    const Ref<Keeper> held = engine.Service<Keeper>();
    // The destroyed component goes at the end of a frame, hence the frame before the checks. It is
    // not withdrawn first, so the engine has to notice by itself that the holder is gone.
    engine.Destroy(b.object());
    h.Frames(1);
    EXPECT_FALSE(held);
    EXPECT_FALSE(engine.Service<Keeper>()) << "a destroyed service frees its place";
    // The first service was withdrawn, not destroyed, so it is still alive and may take the place
    // again once that is free.
    EXPECT_TRUE(engine.RegisterService(a));
    EXPECT_EQ(engine.Service<Keeper>().get(), &a);
}

// Each engine its own services and kept values, so two games can share a process.
TEST(EngineGameServices, TwoEnginesKeepTheirOwnServicesAndValues) {
    // A plain local type is enough for a kept value: the type itself picks the entry, and no
    // registration is needed.
    struct Line {
        std::string text;
    };
    const auto build = [](Engine& e) {
        e.RegisterService(e.CreateObject("keeper").AddComponent<Keeper>());
    };
    // Held by pointer so that the first engine can be ended in the middle of the test while the
    // second goes on.
    auto first = std::make_unique<Harness>(OneScene(build));
    Harness second(OneScene(build));
    first->engine->Start();
    second.engine->Start();
    auto* firstKeeper = first->engine->Find("keeper")->GetComponent<Keeper>();
    EXPECT_EQ(first->engine->Service<Keeper>().get(), firstKeeper);
    EXPECT_EQ(second.engine->Service<Keeper>().get(),
              second.engine->Find("keeper")->GetComponent<Keeper>());

    // The value is made the first time it is asked for, and later calls give the same object,
    // which is why text set through one call is read back through another, the const one included.
    first->engine->Kept<Line>().text = "first";
    EXPECT_EQ(second.engine->Kept<Line>().text, "");
    EXPECT_EQ(&first->engine->Kept<Line>(), &first->engine->Kept<Line>()) << "made once";
    EXPECT_EQ(std::as_const(*first->engine).Kept<Line>().text, "first");

    // If the two engines shared a table, ending the first would take the second one's service with
    // it.
    first.reset();
    ASSERT_TRUE(second.engine->Service<Keeper>());
    EXPECT_EQ(second.engine->Service<Keeper>()->object().name(), "keeper");
}

TEST(EngineRef, AnUnsetReferenceThrowsInsteadOfCrashing) {
    Ref<Object> unset;
    EXPECT_FALSE(unset);
    EXPECT_TRUE(unset == nullptr);
    EXPECT_THROW((void)unset->name(), Error);
}

TEST(EngineClock, DeltaTimeInSinglePrecisionAndTimeInDoubleFollowTheFrames) {
    // Checked at compile time: the clock must stay double even though each frame's step is a
    // float, because the long session below depends on it.
    static_assert(std::is_same_v<decltype(std::declval<Engine>().deltaTime()), float>);
    static_assert(std::is_same_v<decltype(std::declval<Engine>().time()), double>);
    static_assert(std::is_same_v<decltype(std::declval<Engine>().sceneLoadedAt()), double>);
    std::vector<std::pair<float, double>> seen; // (deltaTime, time) inside OnFrame
    Journal journal;
    Harness h(OneScene([&](Engine& e) {
        e.CreateObject("clock").AddComponent<Recorder>(
            journal, "", [&](Recorder& r, std::string_view hook) {
                if (hook == "OnFrame") {
                    seen.emplace_back(r.engine().deltaTime(), r.engine().time());
                }
            });
    }));
    // The steps are powers of two, so the sums 0.5, 0.75 and 0.875 are exact and can be compared
    // without a tolerance. Each pair shows that the clock has already moved on by the frame's own
    // step when OnFrame runs.
    for (float dt : {0.5f, 0.25f, 0.125f}) {
        h.engine->Frame(dt);
    }
    EXPECT_THAT(
        seen, ElementsAre(std::pair{0.5f, 0.5}, std::pair{0.25f, 0.75}, std::pair{0.125f, 0.875}));
}

// An hour at 60 frames a second: a clock summed in single precision would be seconds off.
TEST(EngineClock, TimeDoesNotDriftOverALongSession) {
    Harness h(OneScene());
    const float dt = 1.0f / 60;
    // 60 minutes of 60 seconds of 60 frames, 216000 in all.
    const int frames = 60 * 60 * 60;
    h.Frames(frames, dt);
    // Compared with the step as the float holds it, widened, and not with 3600: the rounding of
    // 1/60 itself is no drift. What is left to catch is the error that builds up while summing, at
    // most a millisecond.
    EXPECT_NEAR(h.engine->time(), frames * static_cast<double>(dt), 1e-3);
    EXPECT_EQ(h.engine->frameCount(), static_cast<std::uint64_t>(frames));
}

TEST(EngineButtons, AClickRunsInTheNextFrameBeforeTheFrameHooks) {
    Journal journal;
    Button* button = nullptr;
    auto clickOnFirstFrame = [&](Recorder& r, std::string_view hook) {
        // The press is queued from inside the first frame's OnFrame, when that frame's presses
        // have already been handled, so it has to wait for the second frame.
        if (hook == "OnFrame" && r.engine().frameCount() == 1) {
            r.engine().Click(*button);
        }
    };
    Harness h(OneScene([&](Engine& e) {
        e.CreateObject("a").AddComponent<Recorder>(journal, "", clickOnFirstFrame);
        button = &e.CreateObject("button").AddComponent<Button>();
        button->onClick = [&](const std::string&) { journal.push_back("click"); };
    }));
    h.engine->Start();
    journal.clear();
    h.Frames(2);
    EXPECT_THAT(journal, ElementsAre("a.OnFirstFrame", "a.OnFrame", "click", "a.OnFrame"));
}

// Two presses landing in one frame: the first leaves the screen, so the second, meant for the
// same screen, must not reach anything; nor may a press queued during the leaving frame.
TEST(EngineButtons, PressesAfterOneThatLeavesTheSceneAreDropped) {
    Journal journal;
    SceneTable scenes{"First",
                      {{"First",
                        [&](Engine& e) {
                            auto& leave = e.CreateObject("leave").AddComponent<Button>();
                            leave.onClick = [&](const std::string&) {
                                journal.push_back("leave");
                                e.LoadScene("Next");
                            };
                            auto& stay = e.CreateObject("stay").AddComponent<Button>();
                            stay.onClick = [&](const std::string&) { journal.push_back("stay"); };
                        }},
                       {"Next", [](Engine&) {}}}};
    Harness h(std::move(scenes));
    h.engine->Start();
    Button* leave = h.engine->Find("leave")->GetComponent<Button>();
    Button* stay = h.engine->Find("stay")->GetComponent<Button>();
    // The queue is stay, leave, leave, stay. The first two run; the load then pending drops the
    // other two, so "leave" does not ask for a second load and the count of loads grows by one.
    h.engine->Click(*stay);
    h.engine->Click(*leave);
    h.engine->Click(*leave);
    h.engine->Click(*stay);
    const std::uint64_t loads = h.engine->sceneLoads();
    h.Frames(1);
    EXPECT_THAT(journal, ElementsAre("stay", "leave"));
    EXPECT_EQ(h.engine->activeScene(), "Next");
    EXPECT_EQ(h.engine->sceneLoads(), loads + 1);
    // The new scene is stamped with the clock of the frame that loaded it, and no frame has moved
    // the clock since.
    EXPECT_EQ(h.engine->sceneLoadedAt(), h.engine->time());
}

// The test advertisement's overlay, switched by the test.
class ShowingAds : public NoAds {
public:
    // The engine's cue to hold: the test sets the flag between frames, and the frames that follow
    // stand still until it is cleared.
    bool showing() const override { return up; }
    // Sums the steps handed to it, so a sum that does not change proves that no time was passed on
    // during the hold.
    void Tick(float dt) override { ticked += dt; }
    bool up = false;
    float ticked = 0;
};

// Does not end by itself, so the number of "task" lines is the number of whole seconds of game
// time it has waited through. It refers to the journal, which must outlive it.
Task EverySecond(Journal& journal) {
    for (;;) {
        co_await WaitForSeconds{1};
        journal.push_back("task");
    }
}

TEST(EngineAdvertisement, HoldsEveryPartOfTheFrameAndResumesWhereItWas) {
    Journal journal;
    Button* button = nullptr;
    EngineServices services;
    auto ads = std::make_unique<ShowingAds>();
    auto audio = std::make_unique<HeadlessAudio>();
    // Taken before the pointers are moved: ownership passes to the engine, the objects stay where
    // they are, and the test keeps a way to switch and read them.
    ShowingAds& shown = *ads;
    HeadlessAudio& sound = *audio;
    services.ads = std::move(ads);
    services.audio = std::move(audio);
    Harness h(OneScene([&](Engine& e) {
                  auto& r = e.CreateObject("a").AddComponent<Recorder>(journal);
                  r.StartTask(EverySecond(journal));
                  button = &e.CreateObject("button").AddComponent<Button>();
                  button->onClick = [&](const std::string&) { journal.push_back("click"); };
              }),
              std::move(services));
    // Half a second of play, so the task is halfway through its wait when the advertisement comes
    // up.
    h.Frames(30);
    const double time = h.engine->time();
    const std::uint64_t frame = h.engine->frameCount();
    const float ticked = shown.ticked;
    shown.up = true;
    journal.clear();
    h.engine->Click(*button);
    // 600 frames are ten seconds at this rate: a task or a clock that still ran would show many
    // times over. The press made just before is neither run nor lost.
    h.Frames(600);
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(h.engine->time(), time);
    EXPECT_EQ(h.engine->frameCount(), frame);
    EXPECT_EQ(shown.ticked, ticked) << "the ad service's clock stands still too";
    EXPECT_TRUE(sound.paused);

    shown.up = false;
    // Another half second completes the task's one-second wait, 0.5 + 0.5, which is why exactly
    // one "task" line is expected below.
    h.Frames(30);
    EXPECT_FALSE(sound.paused);
    EXPECT_EQ(h.engine->frameCount(), frame + 30);
    EXPECT_NEAR(h.engine->time(), time + 0.5, 1e-6);
    // The press waited behind the advertisement; the task's second comes half a second on.
    EXPECT_EQ(journal.at(0), "click");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "task"), 1);
}

// A pause sign or a question holds the game: presses still run, and may release the hold or
// leave the scene, while no clock, hook or task moves.
TEST(EngineHold, AHeldGameRunsOnlyItsPressesUntilTheHolderHides) {
    Journal journal;
    Object* sign = nullptr;
    SceneTable scenes{"First", {{"First", [&](Engine& e) {
                                     auto& r = e.CreateObject("a").AddComponent<Recorder>(journal);
                                     r.StartTask(EverySecond(journal));
                                     sign = &e.CreateObject("sign");
                                     // Ties the hold to whether this object is active. It is
                                     // hidden straight afterwards, or the game would be held from
                                     // its first frame on.
                                     e.HoldWhileActive(*sign);
                                     sign->SetActive(false);
                                     auto& resume = e.CreateObject("resume").AddComponent<Button>();
                                     resume.onClick = [&](const std::string&) {
                                         journal.push_back("resume");
                                         sign->SetActive(false);
                                     };
                                     auto& leave = e.CreateObject("leave").AddComponent<Button>();
                                     leave.onClick = [&](const std::string&) {
                                         e.LoadScene("First");
                                     };
                                 }}}};
    Harness h(std::move(scenes));
    h.Frames(30);
    const double time = h.engine->time();
    const std::uint64_t frame = h.engine->frameCount();
    sign->SetActive(true);
    EXPECT_TRUE(h.engine->held());
    journal.clear();
    // Two seconds' worth of frames, long enough for the task to have written twice if its wait had
    // gone on.
    h.Frames(120);
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(h.engine->time(), time);
    EXPECT_EQ(h.engine->deltaTime(), 0.0f);
    // Unlike the advertisement's hold, which stops the count as well: here the frame is run for
    // its presses, with a step of zero.
    EXPECT_EQ(h.engine->frameCount(), frame + 120) << "frames still count";

    h.engine->Click(*h.engine->Find("resume")->GetComponent<Button>());
    // The hold is settled before the presses: this frame's press lifts it, but the hooks and the
    // clock start again only with the next frame.
    h.Frames(1);
    EXPECT_THAT(journal, ElementsAre("resume")) << "the press ran; the frame's hooks did not";
    EXPECT_FALSE(h.engine->held());
    EXPECT_EQ(h.engine->time(), time);
    // With the 30 frames before the hold this makes 63, or 1.05 seconds of game time: just past
    // the task's one second and well short of two.
    h.Frames(33);
    EXPECT_NEAR(h.engine->time(), time + 33.0 / 60, 1e-6);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "task"), 1) << "on from where it was";

    // A load in a held frame leaves the hold with the scene it belonged to.
    sign->SetActive(true);
    // This press loads the same scene again: the builder makes a new sign, points the variable at
    // it and hides it. The old, active sign goes with its scene and must not keep the hold.
    h.engine->Click(*h.engine->Find("leave")->GetComponent<Button>());
    h.Frames(1);
    EXPECT_FALSE(h.engine->held());
}

struct DroppedClickCase {
    const char* name;
    // True makes the button unusable in the case's own way, false undoes it. A plain function
    // pointer will do, because the lambdas in the list capture nothing.
    void (*block)(Button& button, bool blocked);
};

// Names the case in test lists, which would otherwise show the struct's raw bytes.
void PrintTo(const DroppedClickCase& c, std::ostream* os) {
    *os << c.name;
}

class EngineDroppedClick : public ::testing::TestWithParam<DroppedClickCase> {};

// The button is usable again before the next frame: a dropped click must not come back.
TEST_P(EngineDroppedClick, IsNeverRun) {
    int runs = 0;
    Button* button = nullptr;
    Harness h(OneScene([&](Engine& e) {
        Object& parent = e.CreateObject("panel");
        button = &e.CreateObject("button", &parent).AddComponent<Button>();
        button->onClick = [&](const std::string&) { ++runs; };
    }));
    h.Frames(1);
    // The button is blocked before the press and through the whole next frame, and freed only
    // after it. The two frames that follow would run a press that had been kept instead of
    // dropped.
    GetParam().block(*button, true);
    h.engine->Click(*button);
    h.Frames(1);
    GetParam().block(*button, false);
    h.Frames(2);
    EXPECT_EQ(runs, 0);

    // Shows that the zero above came from the block: the same button with the same command does
    // run once it is free.
    h.engine->Click(*button);
    h.Frames(1);
    EXPECT_EQ(runs, 1) << "the button did not recover";
}

// Four ways to be unusable, each undone by the same lambda. In "InactiveParent" the button's own
// object stays active, so the engine has to look at its ancestors too.
INSTANTIATE_TEST_SUITE_P(
    Engine, EngineDroppedClick,
    ::testing::Values(
        DroppedClickCase{"InactiveObject", [](Button& b, bool x) { b.object().SetActive(!x); }},
        DroppedClickCase{"InactiveParent",
                         [](Button& b, bool x) { b.object().parent()->SetActive(!x); }},
        DroppedClickCase{"DisabledComponent", [](Button& b, bool x) { b.SetEnabled(!x); }},
        DroppedClickCase{"NotInteractable", [](Button& b, bool x) { b.interactable = !x; }}),
    [](const auto& test) { return std::string(test.param.name); });

// Throws once, from the hook it was told to, and counts its frames.
class Thrower : public Component {
public:
    // A name that matches no hook, such as "button", gives a component that does not throw at all;
    // the case for a failing command uses that.
    explicit Thrower(std::string hook) : hook_(std::move(hook)) {}
    int frames = 0;

protected:
    void OnCreate() override { Maybe("OnCreate"); }
    void OnEnable() override { Maybe("OnEnable"); }
    void OnFirstFrame() override { Maybe("OnFirstFrame"); }
    void OnFrame() override {
        // Counted before the possible throw, so a frame whose hook fails is counted as well.
        ++frames;
        Maybe("OnFrame");
    }
    void OnDisable() override { Maybe("OnDisable"); }
    void OnDestroy() override { Maybe("OnDestroy"); }

private:
    void Maybe(const std::string& hook) {
        if (hook == hook_ && !thrown_) {
            // Set before the throw, since nothing after it would run. Without it OnFrame would
            // fail in each frame and write more than the one line the tests expect.
            thrown_ = true;
            throw Error("boom in " + hook);
        }
    }
    std::string hook_;
    bool thrown_ = false;
};

// One place to fail and what the report must then say. The hook's name serves three ends: it tells
// Thrower where to throw, picks out the button case and names the test.
struct FailureCase {
    const char* hook;    // where it throws; "button" for the button's command
    const char* what;    // what the report line names
    const char* type;    // the component type it names
    const char* message; // the exception's message
};

// Names the case in test lists, which would otherwise show the struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.hook;
}

class EngineFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(EngineFailure, IsReportedInOneLineAndTheGameGoesOn) {
    const FailureCase& param = GetParam();
    Journal journal;
    Thrower* thrower = nullptr;
    Button* button = nullptr;
    Harness h(OneScene([&](Engine& e) {
        Object& bad = e.CreateObject("bad");
        // Added together with the button to one object, so the report has to name the failing
        // component's type and not just the object.
        thrower = &bad.AddComponent<Thrower>(param.hook);
        button = &bad.AddComponent<Button>();
        button->command = "Menu.Play()";
        button->onClick = [](const std::string&) { throw Error("boom in command"); };
        // Made after the failing object, so its hooks come later in each phase: a failure that cut
        // a phase short would cost it a frame.
        e.CreateObject("after").AddComponent<Recorder>(journal);
    }));
    h.Frames(1);
    if (std::string(param.hook) == "button") {
        h.engine->Click(*button);
    }
    h.Frames(1);
    // Needed for the OnDisable and OnDestroy cases, which do not throw before the teardown; for
    // the others it must add no second line.
    h.engine->Destroy(thrower->object());
    h.Frames(2);

    ASSERT_EQ(h.log->lines.size(), 1u) << ::testing::PrintToString(h.log->lines);
    const std::string& line = h.log->lines[0];
    EXPECT_THAT(line, HasSubstr(param.what));
    EXPECT_THAT(line, HasSubstr(param.type));
    EXPECT_THAT(line, HasSubstr("\"bad\""));
    EXPECT_THAT(line, HasSubstr(param.message));
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // One frame, one more and then two make four, whichever hook failed and in whichever frame.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "after.OnFrame"), 4);
}

// The button case is reported by its command text, since a press belongs to no hook. The type
// there is "Button", although a Thrower sits on the same object.
INSTANTIATE_TEST_SUITE_P(
    Engine, EngineFailure,
    ::testing::Values(FailureCase{"OnCreate", "OnCreate", "Thrower", "boom in OnCreate"},
                      FailureCase{"OnEnable", "OnEnable", "Thrower", "boom in OnEnable"},
                      FailureCase{"OnFirstFrame", "OnFirstFrame", "Thrower",
                                  "boom in OnFirstFrame"},
                      FailureCase{"OnFrame", "OnFrame", "Thrower", "boom in OnFrame"},
                      FailureCase{"OnDisable", "OnDisable", "Thrower", "boom in OnDisable"},
                      FailureCase{"OnDestroy", "OnDestroy", "Thrower", "boom in OnDestroy"},
                      FailureCase{"button", "Menu.Play()", "Button", "boom in command"}),
    [](const auto& test) { return std::string(test.param.hook); });

// A hook that failed ends only itself: the component's later hooks still come.
TEST(EngineFailure, AFailedHookDoesNotStopTheComponent) {
    // The two teardown hooks are left out because no frame follows them that could be counted.
    // Even with a failing OnFrame the count reaches three, as that hook fails once and counts
    // first.
    for (const char* hook : {"OnCreate", "OnEnable", "OnFirstFrame", "OnFrame"}) {
        SCOPED_TRACE(hook);
        Thrower* thrower = nullptr;
        Harness h(OneScene(
            [&](Engine& e) { thrower = &e.CreateObject("bad").AddComponent<Thrower>(hook); }));
        h.Frames(3);
        EXPECT_EQ(thrower->frames, 3);
    }
}

// A session's end on a disk of its own: the store's file, the files saving in the background
// and the sound as the engine holds them.
struct SessionEnd : ::testing::Test {
    // Declared first because the path is made from it, and members are initialized in the order of
    // declaration.
    rpstest::TempDir dir;
    std::string path = dir / "preferences.json";
    // This and the next two pointers do not own anything: the engine does. Each call of Services
    // points them at the newest set, so they speak for the engine made last and are good only
    // while it lives.
    CapturingLog* log = nullptr;
    rpstest::FullDisk* disk = nullptr;
    HeadlessAudio* audio = nullptr;

    EngineServices Services() {
        EngineServices s;
        // The order matters: the files refer to the log, and the store refers to both, so each is
        // made after what it uses. The plain pointers are taken before ownership is moved.
        auto capture = std::make_unique<CapturingLog>();
        log = capture.get();
        s.log = std::move(capture);
        auto files = std::make_unique<rpstest::FullDisk>(dir.path(), *log);
        disk = files.get();
        s.files = std::move(files);
        s.preferences = std::make_unique<Preferences>(*disk, *log, path);
        auto sound = std::make_unique<HeadlessAudio>();
        audio = sound.get();
        s.audio = std::move(sound);
        return s;
    }
    std::string Saved() const {
        // Read past the engine's own files service, which would also answer with bytes still
        // waiting to be written. A missing file reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(SessionEnd, LeavesEveryObjectWithTheServicesWholeThenSavesFlushesAndClosesOnce) {
    Journal journal;
    // What the screen keeps as it is left must reach the disk, so the sound is still open and
    // the store not yet saved when its hook runs.
    auto leave = [&](Recorder& r, std::string_view hook) {
        if (hook == "OnDisable") {
            // Written right after the component's own "OnDisable" line, so the journal pairs each
            // hook with the state of the sound at that moment. The value then set carries the
            // component's label.
            journal.push_back(audio->closed ? "closed" : "open");
            r.engine().preferences().SetFloat(r.label(), 1);
        }
    };
    Engine engine(OneScene([&](Engine& e) {
                      e.CreateObject("screen").AddComponent<Recorder>(journal, "screen", leave);
                      Object& kept = e.CreateObject("kept");
                      kept.AddComponent<Recorder>(journal, "kept", leave);
                      e.DontDestroyOnLoad(kept);
                  }),
                  Services());
    engine.Frame(1.0f / 60);
    journal.clear();
    engine.End();
    // The kept object is left as well, although changes of scene spare it. All OnDisable hooks
    // come before the first OnDestroy.
    EXPECT_THAT(journal, ElementsAre("screen.OnDisable", "open", "kept.OnDisable", "open",
                                     "screen.OnDestroy", "kept.OnDestroy"));
    EXPECT_TRUE(audio->closed);
    // Finished, not only asked for: the file is on the disk before End returns.
    EXPECT_EQ(Saved(), WritePreferences({{"kept", 1}, {"screen", 1}}));
    EXPECT_TRUE(engine.Objects().empty());

    const std::uint64_t frames = engine.frameCount();
    // After the end, neither a second End nor a frame may do anything: the journal keeps its six
    // lines and the frame count its value.
    engine.End();
    engine.Frame(1.0f / 60);
    EXPECT_EQ(journal.size(), 6u);
    EXPECT_EQ(engine.frameCount(), frames);
    EXPECT_THAT(log->lines, IsEmpty());
}

TEST_F(SessionEnd, SavesThePreferencesOnlyWhenThereIsSomethingNotOnTheDisk) {
    // A session that set nothing leaves no file.
    {
        // In a scope of its own, so this engine and its services are gone before the next set
        // takes over the fixture's pointers.
        Engine engine(OneScene(), Services());
        engine.Frame(1.0f / 60);
        engine.End();
    }
    EXPECT_FALSE(std::filesystem::exists(path));

    // A save that failed behind the frame is written at the end, its values unchanged since.
    Engine engine(OneScene(), Services());
    disk->full = true;
    engine.preferences().SetFloat("SpeedUpUsed", 1);
    engine.preferences().Save();
    // Makes the queued write fail now, while the disk is still full. Without it the write might
    // come after the disk has room again, and nothing would be left for End to make good.
    disk->Finish();
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(path));
    disk->full = false;
    // The value has not changed since the failed save, so a store that watched for changes alone
    // would have nothing to write; it has to know that the save did not arrive.
    engine.End();
    EXPECT_EQ(Saved(), WritePreferences({{"SpeedUpUsed", 1}}));

    // One that fails at the end is one more line, and the session ends all the same.
    Engine failing(OneScene(), Services());
    // A value other than the 1 on the disk, so there is something to save at the end and the old
    // contents can be told from the new.
    failing.preferences().SetFloat("SpeedUpUsed", 0);
    disk->full = true;
    failing.End();
    EXPECT_TRUE(audio->closed);
    // One line, not two: the pointer now means the log of the engine made last, and the earlier
    // failure went to the other one.
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_THAT(log->lines[0], HasSubstr("no space left on device"));
    EXPECT_EQ(Saved(), WritePreferences({{"SpeedUpUsed", 1}}));
}

} // namespace
