/*
 * Checks when coroutine tasks run relative to the engine's frames, and what ends them. A task is
 * started on a component, runs at once up to its first wait, and is resumed from Engine::Frame
 * when that wait is over. The small coroutines leave their traces in a journal, a frame list or a
 * counter; the Recorder hooks write to the same journal, so the order of hooks and steps can be
 * read from it. The coroutines hold these targets by reference, so a target must live as long as
 * frames are run.
 */
#include "Recorder.hpp"
#include "platform/Engine.hpp"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace platform;
using rps_test::Harness;
using rps_test::Journal;
using rps_test::OneScene;
using rps_test::Recorder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

Task Steps(Journal& journal) {
    journal.push_back("step 1");
    co_await WaitForEndOfFrame{};
    journal.push_back("step 2");
}

Task ResumeOnce(Journal& journal, float seconds) {
    co_await WaitForSeconds{seconds};
    journal.push_back("resumed");
}

// Records before it waits, so the first entry is the frame count at the moment of StartTask.
Task Poll(const Engine& engine, std::vector<std::uint64_t>& frames) {
    for (;;) {
        frames.push_back(engine.frameCount());
        co_await WaitForSeconds{2};
    }
}

// Waits before it counts, and a wait of 0 lasts until the next frame. StartTask therefore adds
// nothing, and the counter equals the number of frames the task has lived through.
Task CountFrames(int& steps) {
    for (;;) {
        co_await WaitForSeconds{0};
        ++steps;
    }
}

// The second wait starts at the end of one frame and must last until the end of the next, not
// finish at once.
Task EndsOfFrames(Journal& journal, const Engine& engine) {
    for (int i = 0; i < 2; ++i) {
        co_await WaitForEndOfFrame{};
        journal.push_back("end of frame " + std::to_string(engine.frameCount()));
    }
}

// With Kind::None there is no first wait, so the deactivation happens while StartTask is still
// running. The count should end at 2: the increments on either side of SetActive belong to one
// step, and the third is reached only if the task survives.
Task DeactivateOwnObject(Object& owner, TaskWait::Kind before, int& steps) {
    if (before == TaskWait::Kind::Seconds) {
        co_await WaitForSeconds{0};
    } else if (before == TaskWait::Kind::EndOfFrame) {
        co_await WaitForEndOfFrame{};
    }
    ++steps;
    owner.SetActive(false);
    ++steps; // the step itself runs to its next wait
    co_await WaitForSeconds{0};
    ++steps;
}

Task ThrowAfter(TaskWait::Kind before, int& steps) {
    if (before == TaskWait::Kind::Seconds) {
        co_await WaitForSeconds{0};
    } else if (before == TaskWait::Kind::EndOfFrame) {
        co_await WaitForEndOfFrame{};
    }
    ++steps;
    throw Error("task boom");
}

// A started scene whose task owner sits under a parent, with a component made after the owner.
struct TaskTest : ::testing::Test {
    TaskTest()
        : h(OneScene([this](Engine& e) {
              Object& parent = e.CreateObject("parent");
              owner = &e.CreateObject("owner", &parent).AddComponent<Recorder>(journal);
              e.CreateObject("b").AddComponent<Recorder>(journal);
          })) {
        h.engine->Start();
        // Drops the hooks recorded while the scene was built and started, so that tests begin with
        // an empty journal.
        journal.clear();
    }

    // The scene's builder uses journal and owner, so both are declared before h. Being last, h is
    // also destroyed first, while the journal its Recorders point to still exists.
    Journal journal;
    Recorder* owner = nullptr;
    Harness h;
};

TEST_F(TaskTest, TheFirstStepRunsInsideStartTask) {
    owner->StartTask(Steps(journal));
    journal.push_back("StartTask returned");
    EXPECT_THAT(journal, ElementsAre("step 1", "StartTask returned"));
    h.Frames(1);
    EXPECT_EQ(journal.back(), "step 2");
}

struct SecondsCase {
    float seconds;
    float dt;
    int frame; // the frame that resumes the task, counting from 1
};

// Names the case in test lists, which would otherwise show the struct's raw bytes.
void PrintTo(const SecondsCase& c, std::ostream* os) {
    *os << "seconds=" << c.seconds << ",dt=" << c.dt;
}

class TaskWaitForSeconds : public TaskTest, public ::testing::WithParamInterface<SecondsCase> {};

// The task resumes on the first frame whose clock reaches the wait, after that frame's OnFrame.
TEST_P(TaskWaitForSeconds, ResumesOnTheFirstFrameAtLeastThatMuchLater) {
    const SecondsCase& param = GetParam();
    owner->StartTask(ResumeOnce(journal, param.seconds));
    // Two frames more than needed, so that a second resumption would be seen.
    h.Frames(param.frame + 2, param.dt);
    std::vector<int> resumedAfterFrame;
    int frames = 0;
    for (const std::string& entry : journal) {
        if (entry == "owner.OnFrame") {
            ++frames;
        } else if (entry == "resumed") {
            resumedAfterFrame.push_back(frames);
        }
    }
    EXPECT_THAT(resumedAfterFrame, ElementsAre(param.frame));
    const auto resumed = std::find(journal.begin(), journal.end(), "resumed");
    ASSERT_NE(resumed, journal.begin());
    // b was made last, so its OnFrame is the last such hook of the frame.
    EXPECT_EQ(*std::prev(resumed), "b.OnFrame") << "resumed before the frame's OnFrame hooks";
}

// For 0.6 s at 0.25 s a frame, 0.5 after two frames is too little and 0.75 after three is enough.
// A wait of 0 still lasts until the next frame. In the last row, 120 rounded steps of 1/60 must
// reach 2 s without slipping a frame.
INSTANTIATE_TEST_SUITE_P(Task, TaskWaitForSeconds,
                         ::testing::Values(SecondsCase{0, 0.25f, 1}, SecondsCase{0.25f, 0.25f, 1},
                                           SecondsCase{0.5f, 0.25f, 2}, SecondsCase{0.6f, 0.25f, 3},
                                           SecondsCase{2, 1.0f / 60, 120}));

// A poll every 2 s at 60 fps comes every 120 frames, for a whole minute, without drifting.
TEST_F(TaskTest, PollingEveryTwoSecondsAtSixtyFramesASecondKeepsItsPace) {
    std::vector<std::uint64_t> polls;
    owner->StartTask(Poll(*h.engine, polls));
    h.Frames(60 * 60);
    // 3600 frames hold 30 waits of 120 frames, plus the poll made at frame 0 inside StartTask.
    ASSERT_EQ(polls.size(), 31u);
    for (std::size_t i = 0; i < polls.size(); ++i) {
        EXPECT_EQ(polls[i], 120 * i) << "poll " << i;
    }
}

TEST_F(TaskTest, WaitForEndOfFrameResumesAfterEveryHookOfTheSameFrame) {
    bool started = false;
    h.engine->CreateObject("starter").AddComponent<Recorder>(
        journal, "", [&](Recorder& r, std::string_view hook) {
            // The action runs for every hook of every frame, so the flag limits it to one task.
            if (hook == "OnFrame" && !started) {
                started = true;
                r.StartTask(EndsOfFrames(journal, r.engine()));
            }
        });
    journal.clear();
    h.Frames(3);
    EXPECT_THAT(journal,
                ElementsAre("owner.OnFirstFrame", "b.OnFirstFrame", "starter.OnFirstFrame",
                            "owner.OnFrame", "b.OnFrame", "starter.OnFrame", "end of frame 1",
                            "owner.OnFrame", "b.OnFrame", "starter.OnFrame", "end of frame 2",
                            "owner.OnFrame", "b.OnFrame", "starter.OnFrame"));
}

struct EndCase {
    const char* name;
    void (*end)(Engine& engine, Recorder& owner);
    int stepsAfter; // steps the task still takes: a destruction waits for the end of the frame
};

// Names the case in test lists, which would otherwise show the struct's raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class TaskEnd : public TaskTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TaskEnd, WhenItsOwnerGoesAway) {
    int steps = 0;
    owner->StartTask(CountFrames(steps));
    h.Frames(2);
    ASSERT_EQ(steps, 2);

    GetParam().end(*h.engine, *owner);
    h.Frames(3);
    EXPECT_EQ(steps, 2 + GetParam().stepsAfter);

    // Looked up by name, because after a destruction owner no longer points to a live component.
    // Waking the objects must not revive the task.
    for (const char* name : {"parent", "owner"}) {
        if (Object* o = h.engine->Find(name)) {
            o->SetActive(true);
        }
    }
    h.Frames(3);
    EXPECT_EQ(steps, 2 + GetParam().stepsAfter) << "the task came back with its object";
}

INSTANTIATE_TEST_SUITE_P(
    Task, TaskEnd,
    ::testing::Values(
        EndCase{"ObjectDeactivated", [](Engine&, Recorder& r) { r.object().SetActive(false); }, 0},
        EndCase{"ParentDeactivated",
                [](Engine&, Recorder& r) { r.object().parent()->SetActive(false); }, 0},
        EndCase{"ObjectDestroyed", [](Engine& e, Recorder& r) { e.Destroy(r.object()); }, 1},
        EndCase{"ParentDestroyed", [](Engine& e, Recorder& r) { e.Destroy(*r.object().parent()); },
                1},
        EndCase{"ComponentDestroyed", [](Engine& e, Recorder& r) { e.Destroy(r); }, 1}),
    [](const auto& test) { return std::string(test.param.name); });

// Only the object's state ends a task: a component switched off keeps its tasks running.
TEST_F(TaskTest, DisablingOnlyTheComponentKeepsItsTasks) {
    int steps = 0;
    owner->StartTask(CountFrames(steps));
    h.Frames(1);
    owner->SetEnabled(false);
    h.Frames(2);
    // One frame enabled and two disabled make 3. The 4 below shows that enabling again neither
    // stops the task nor doubles it.
    EXPECT_EQ(steps, 3);
    owner->SetEnabled(true);
    h.Frames(1);
    EXPECT_EQ(steps, 4);
}

struct StepCase {
    const char* name;
    TaskWait::Kind before; // what the task waits for before the step under test
};

// Names the case in test lists, which would otherwise show the struct's raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

// Shared by both TaskStep tests: the step under test runs inside StartTask, after a timed wait, or
// at the end of a frame.
const auto kSteps = ::testing::Values(StepCase{"FirstStep", TaskWait::Kind::None},
                                      StepCase{"AfterSeconds", TaskWait::Kind::Seconds},
                                      StepCase{"AtEndOfFrame", TaskWait::Kind::EndOfFrame});
const auto kStepName = [](const auto& test) { return std::string(test.param.name); };

class TaskStep : public TaskTest, public ::testing::WithParamInterface<StepCase> {};

// The task's frame must outlive the step that ends it; the sanitizer build checks that.
TEST_P(TaskStep, ThatDeactivatesItsOwnObjectEndsTheTask) {
    int steps = 0;
    owner->StartTask(DeactivateOwnObject(owner->object(), GetParam().before, steps));
    h.Frames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(owner->object().activeSelf());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "owner.OnDisable"), 1);

    owner->object().SetActive(true);
    h.Frames(3);
    EXPECT_EQ(steps, 2);
}

TEST_P(TaskStep, ThatThrowsIsReportedAndEndsOnlyThatTask) {
    int failing = 0;
    int sibling = 0;
    // In the FirstStep case the throw happens inside StartTask, which must report it and not pass
    // it on.
    EXPECT_NO_THROW(owner->StartTask(ThrowAfter(GetParam().before, failing)));
    owner->StartTask(CountFrames(sibling));
    h.Frames(3);

    EXPECT_EQ(failing, 1);
    EXPECT_EQ(sibling, 3);
    ASSERT_EQ(h.log->lines.size(), 1u) << ::testing::PrintToString(h.log->lines);
    EXPECT_THAT(h.log->lines[0], HasSubstr("task"));
    EXPECT_THAT(h.log->lines[0], HasSubstr("Recorder on \"owner\""));
    EXPECT_THAT(h.log->lines[0], HasSubstr("task boom"));
    // The component keeps getting its hooks: a failing task does not switch it off.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "owner.OnFrame"), 3);
}

INSTANTIATE_TEST_SUITE_P(Task, TaskStep, kSteps, kStepName);

TEST(TaskScenes, ATaskOnAKeptObjectRunsOnAcrossLoadsAndOthersEnd) {
    Journal journal;
    SceneTable scenes{"One",
                      {{"One",
                        [&](Engine& e) {
                            // This builder runs at each load of One, so more keepers and locals
                            // appear later, but only the first pair is given tasks.
                            Object& keeper = e.CreateObject("keeper");
                            keeper.AddComponent<Recorder>(journal);
                            e.DontDestroyOnLoad(keeper);
                            e.CreateObject("local").AddComponent<Recorder>(journal);
                        }},
                       {"Two", [](Engine&) {}}}};
    Harness h(std::move(scenes));
    h.engine->Start();
    std::vector<std::uint64_t> polls;
    int localSteps = 0;
    h.engine->Find("keeper")->GetComponent<Recorder>()->StartTask(Poll(*h.engine, polls));
    h.engine->Find("local")->GetComponent<Recorder>()->StartTask(CountFrames(localSteps));

    for (int frame = 1; frame <= 600; ++frame) {
        if (frame % 50 == 0) {
            h.engine->LoadScene(frame % 100 == 0 ? "One" : "Two");
        }
        h.engine->Frame(1.0f / 60);
    }
    EXPECT_THAT(polls, ElementsAre(0, 120, 240, 360, 480, 600));
    // The load requested just before frame 50 takes effect only after that frame's task step, so
    // the local task counts to 50 and then ends, even though One is loaded again at frame 100.
    EXPECT_EQ(localSteps, 50);
}

} // namespace
