#pragma once

#include "platform/Ads.hpp"
#include "platform/Audio.hpp"
#include "platform/Component.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/Object.hpp"
#include "platform/Preferences.hpp"
#include "platform/Random.hpp"
#include "platform/Task.hpp"
#include "platform/Widgets.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// Builds a scene's objects: called with the engine while the scene is being created.
using SceneBuilder = std::function<void(Engine&)>;

// The scenes the game has, by name, and the one loaded at start-up.
struct SceneTable {
    std::string firstScene;
    std::map<std::string, SceneBuilder> builders;
};

// The facilities the engine hands to components. Any left empty gets its headless default.
struct EngineServices {
    std::unique_ptr<Log> log;
    std::unique_ptr<Files> files;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<AudioBackend> audio;
    std::unique_ptr<Random> random;
    std::unique_ptr<AdService> ads;
    // The program's settings by name, such as those given on the command line; read-only.
    std::map<std::string, std::string> settings;
};

// The engine: objects and their components, scenes, the frame clock, tasks, and the game's
// services.
//
// Services: the parts of one game that the rest of it reaches by their type (its match, its
// statistics, its sound) are registered with the engine that runs that game, never with the
// process, so two engines in one process keep two games apart. The table is keyed by type
// alone; the engine knows no game class.
//   RegisterService(s)  makes s this engine's service of its type. The first live one holds
//                       the place: registering another while it lives is refused and returns
//                       false, nothing logged (a scene reload builds a fresh copy of a kept
//                       service; the copy sees the refusal and goes). Registering the holder
//                       again returns true and changes nothing.
//   Service<T>()        the registered service as a checked Ref, absent when none is. A
//                       destroyed service reads as absent and frees its place by itself.
//   WithdrawService(s)  frees the place if s holds it, for a service handing over to another.
//   Kept<T>()           a plain value of the game's that outlives scenes and services, such as
//                       a line left for the next screen: made on first use, freed with the
//                       engine.
// Components reach all of this through engine(); the program reaches it through its engine.
//
// One frame (Frame), in this order; every phase visits components in creation order:
//   0. while the ad service shows a full-screen advertisement nothing below happens: no hook,
//      press, task, clock or frame count moves and the sound is paused, as a real
//      advertisement's activity stops the game; the frame after it is closed goes on from there;
//      While the game is held (HoldWhileActive) phases 1, 4, 5 and 6 are left out and the
//      delta time is 0;
//   1. the clock advances by the frame's delta time, and the ad service's clock with it;
//   2. OnFirstFrame of each enabled component that has not had its first frame;
//   3. the button presses queued since the last frame, in the order they came; once one of them
//      has asked for another scene the rest are dropped, since they were meant for this one;
//   4. OnFrame of each enabled component that has had its first frame;
//   5. tasks whose wait for seconds is over;
//   6. tasks waiting for the end of the frame;
//   7. the destructions requested during the frame (OnDisable, then OnDestroy);
//   8. a requested scene load: the old scene's objects are disabled and destroyed while the
//      active scene is still the old one, then the new scene is built and its objects created
//      and enabled; they have their first frame in the next frame. Presses still queued for the
//      old scene are dropped.
class Engine {
public:
    explicit Engine(SceneTable scenes, EngineServices services = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Builds the first scene. Call once, before the first frame.
    void Start();
    // Runs one frame of dt seconds of game time.
    void Frame(float dt);

    // Requests a scene load; it takes effect after the current frame's code has run.
    void LoadScene(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }
    // Scenes built so far, the first one included: tells a reload of the same scene apart.
    std::uint64_t sceneLoads() const { return sceneLoads_; }
    // The clock when the active scene was built.
    double sceneLoadedAt() const { return sceneLoadedAt_; }
    bool HasScene(const std::string& name) const { return scenes_.builders.contains(name); }

    // Game time: the delta of the current frame and the clock since start-up, in seconds. The
    // clock is a double so that a long session keeps the small frame times: a float's step is
    // already 1/16 s after eleven days.
    float deltaTime() const { return deltaTime_; }
    double time() const { return clock_; }
    std::uint64_t frameCount() const { return frameCount_; }
    // True while a full-screen advertisement holds the game (phase 0 of Frame).
    bool heldByAdvertisement() const { return services_.ads->showing(); }

    // Holds the game while the object is active (a pause sign, a question): a held frame
    // handles the queued presses, first frames, destructions and a scene load, and nothing
    // else moves: no clock, OnFrame or task. Its frame count still goes on. An object destroyed
    // (with its scene) holds nothing.
    void HoldWhileActive(Object& object);
    // True while an object given to HoldWhileActive is active.
    bool held() const;

    // Asks the program to end after the current frame; the window or the runner reads it.
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Ends the session: the one way out, for the window and headless alike; called between
    // frames. Once; a later call does nothing, and no frame runs afterwards. In this order:
    //   1. the tasks end and every object is left, the screen on display and those kept across
    //      loads: each OnDisable, then each OnDestroy, in creation order, while every service is
    //      whole (a screen that records and saves what it shows as it is left does so here);
    //   2. the preferences are saved if they changed (Preferences::SaveChanges); a failure is one
    //      line on the log and the session still ends;
    //   3. the sound begins closing, and winds down while
    //   4. the files finish every save asked for and report those that failed.
    // An engine destroyed without End leaves its objects as in step 1, and nothing more.
    void End();
    bool ended() const { return ended_; }

    // Creates an object in the scene being built (or the active scene). Inside a scene build or
    // a Batch, hooks wait until the whole batch is wired; otherwise they run at once.
    Object& CreateObject(std::string name, Object* parent = nullptr);
    // Runs build, then creates and enables everything it made, in creation order.
    void Batch(const std::function<void()>& build);
    // Destruction is carried out after the current frame's hooks.
    void Destroy(Object& object);
    void Destroy(Component& component);
    // Keeps the object (its whole tree) across scene loads.
    void DontDestroyOnLoad(Object& object);

    // Every live object, in creation order.
    std::vector<Object*> Objects() const;
    // Every button component not yet destroyed, in the order they were added (kept as they come
    // and go, so the input layer need not look through every object each frame).
    const std::vector<Button*>& buttons() const { return buttons_; }
    // The first live object with this name, or nullptr.
    Object* Find(const std::string& name) const;
    // The node of the first active object tagged "MainCamera", or nullptr.
    Node* MainCamera() const;

    // Queues a press of the button, with the button's own argument unless another is given; it
    // is handled in the next frame.
    void Click(Button& button, std::optional<std::string> argument = std::nullopt);

    // Assets that outlive scenes: created on first use.
    AudioMixer& Mixer(const std::string& name, const std::vector<std::string>& exposed);
    AudioMixer* FindMixer(const std::string& name) const;
    const std::vector<std::unique_ptr<AudioMixer>>& mixers() const { return mixers_; }

    Log& log() const { return *services_.log; }
    Files& files() const { return *services_.files; }
    Preferences& preferences() const { return *services_.preferences; }
    AudioBackend& audio() const { return *services_.audio; }
    Random& random() const { return *services_.random; }
    AdService& ads() const { return *services_.ads; }
    // The program's setting of this name, or nothing when it has none; an empty value is a
    // value all the same.
    std::optional<std::string> Setting(const std::string& name) const;

    // This game's services (see the top of this class).
    template <class T> bool RegisterService(T& service);
    template <class T> Ref<T> Service() const;
    template <class T> void WithdrawService(const T& service);
    template <class T> T& Kept();
    template <class T> const T& Kept() const;

    // Reports a failed hook or command in one line; the game goes on.
    void ReportError(std::string_view what, const std::exception& error, const Component* where);

private:
    friend class Component;
    friend class Object;

    struct RunningTask {
        Task task;
        Ref<Object> owner;
        Ref<Component> ownerComponent;
        TaskWait::Kind waiting = TaskWait::Kind::None;
        double resumeAt = 0;
        std::uint64_t waitFrame = 0;
        bool finished = false;
    };

    void Adopt(Object& object, Component& component);
    void OnActiveChanged(Object& object, bool active);
    void SignalEnable(Component& component);
    void SignalDisable(Component& component);
    void StartTask(Component& owner, Task task);
    void Resume(RunningTask& task);
    void EndTasksOf(const std::function<bool(const RunningTask&)>& ends);
    void CollectFinishedTasks();
    void FollowAdvertisement();
    void CarryOutDestructions();
    void CarryOutSceneLoad();
    void BuildScene(const std::string& name);
    void FlushBatch();
    void DestroyNow(const std::vector<Object*>& roots);
    // Ends every task and destroys every object at once, with their hooks.
    void LeaveEverything();
    // Whether OnCreate has run: a component destroyed before it ever was gets no OnDestroy.
    bool WasCreated(const Component& c) const;
    // Moves the component on in its life, keeping count of those awaiting their first frame.
    void Advance(Component& c, Component::Lifecycle next);
    // Forgets a component that is being freed.
    void Unlist(Component& c);
    template <class F> void Guard(std::string_view what, const Component* where, F&& body);
    // A small number for each type asked about, the same in every engine: the index of its
    // place in the service tables.
    static std::size_t NextTypeSlot();
    template <class T> static std::size_t TypeSlot() {
        static const std::size_t slot = NextTypeSlot();
        return slot;
    }

    SceneTable scenes_;
    EngineServices services_;
    std::string activeScene_;
    // The active scene's name as the scene table keeps it: objects point at it rather than each
    // holding a copy.
    const std::string* activeSceneKey_;
    std::string pendingScene_;
    double clock_ = 0;
    float deltaTime_ = 0;
    std::uint64_t frameCount_ = 0;
    std::uint64_t sceneLoads_ = 0;
    double sceneLoadedAt_ = 0;
    bool started_ = false;
    bool quitRequested_ = false;
    bool ended_ = false;
    bool soundPausedForAd_ = false;

    // By type slot. Kept values are declared before the objects so that they outlive them: a
    // component's last hooks may still read one.
    // Made on first use, by a reader too.
    mutable std::vector<std::shared_ptr<void>> kept_;
    std::vector<Ref<Tracked>> gameServices_;

    std::vector<std::unique_ptr<Object>> objects_;
    std::uint64_t objectsCreated_ = 0;
    std::uint64_t teardowns_ = 0;        // DestroyNow calls so far
    std::vector<Component*> components_; // creation order
    std::vector<Component*> acting_;     // creation order: components_ but the passive ones
    std::vector<Button*> buttons_;       // creation order, a subset of components_
    // Components created and not yet at their first frame: phase 2 has work only while some are.
    std::size_t awaitingFirstFrame_ = 0;
    std::vector<Component*> batch_;
    int batchDepth_ = 0;
    std::vector<Ref<Object>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    // Components whose destruction was asked for before they were created.
    std::vector<const Component*> destroyedUncreated_;
    struct Press {
        Ref<Button> button;
        std::optional<std::string> argument;
    };
    std::vector<Press> clicks_;
    std::vector<std::unique_ptr<RunningTask>> tasks_;
    RunningTask* running_ = nullptr;
    std::vector<std::unique_ptr<AudioMixer>> mixers_;
    std::vector<Ref<Object>> holders_;
};

template <class T> bool Engine::RegisterService(T& service) {
    static_assert(std::is_base_of_v<Tracked, T>, "a service is something a Ref can point at");
    const std::size_t slot = TypeSlot<T>();
    if (gameServices_.size() <= slot) {
        gameServices_.resize(slot + 1);
    }
    Ref<Tracked>& place = gameServices_[slot];
    if (Tracked* holder = place.get()) {
        return holder == &service;
    }
    place = Ref<Tracked>(&service);
    return true;
}

template <class T> Ref<T> Engine::Service() const {
    const std::size_t slot = TypeSlot<T>();
    if (slot >= gameServices_.size()) {
        return {};
    }
    // Only RegisterService<T> fills this place, with a T.
    return Ref<T>(static_cast<T*>(gameServices_[slot].get()));
}

template <class T> void Engine::WithdrawService(const T& service) {
    const std::size_t slot = TypeSlot<T>();
    if (slot < gameServices_.size() && gameServices_[slot].get() == &service) {
        gameServices_[slot] = nullptr;
    }
}

template <class T> T& Engine::Kept() {
    return const_cast<T&>(std::as_const(*this).Kept<T>());
}

template <class T> const T& Engine::Kept() const {
    const std::size_t slot = TypeSlot<T>();
    if (kept_.size() <= slot) {
        kept_.resize(slot + 1);
    }
    if (!kept_[slot]) {
        kept_[slot] = std::make_shared<T>();
    }
    return *static_cast<const T*>(kept_[slot].get());
}

} // namespace platform
