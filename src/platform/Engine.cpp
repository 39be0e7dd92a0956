#include "platform/Engine.hpp"

#include <algorithm>
#include <atomic>

namespace platform {

namespace {

constexpr const char* kPersistentScene = "DontDestroyOnLoad";
constexpr std::size_t kExpectedObjects = 128;
constexpr std::size_t kExpectedComponents = 128;

// The scene names objects point at beside the scene table's own: none yet, and the one kept
// across loads.
const std::string& NoScene() {
    static const std::string none;
    return none;
}

const std::string& PersistentScene() {
    static const std::string persistent = kPersistentScene;
    return persistent;
}

void Collect(Object& object, std::vector<Object*>& out) {
    out.push_back(&object);
    for (Object* child : object.children()) {
        Collect(*child, out);
    }
}

} // namespace

Engine::Engine(SceneTable scenes, EngineServices services)
    : scenes_(std::move(scenes)), services_(std::move(services)), activeSceneKey_(&NoScene()) {
    // Room for the game's biggest screens, so that building the first ones does not regrow these
    // lists over and over (a headless run or a fuzzer starts many engines).
    objects_.reserve(kExpectedObjects);
    components_.reserve(kExpectedComponents);
    acting_.reserve(kExpectedComponents / 4);
    buttons_.reserve(kExpectedComponents / 4);
    if (!services_.log) {
        services_.log = std::make_unique<Log>();
    }
    if (!services_.files) {
        services_.files = std::make_unique<Files>(DefaultDataDir());
    }
    if (!services_.preferences) {
        // Headless by default: preferences live in memory unless a store is handed in.
        services_.preferences = std::make_unique<Preferences>(*services_.files, *services_.log, "");
    }
    if (!services_.audio) {
        services_.audio = std::make_unique<HeadlessAudio>();
    }
    if (!services_.random) {
        services_.random = std::make_unique<Random>();
    }
    if (!services_.ads) {
        services_.ads = std::make_unique<NoAds>();
    }
}

std::size_t Engine::NextTypeSlot() {
    // Numbers for types, not state of any game: every engine places a type at the same index.
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1);
}

Engine::~Engine() {
    LeaveEverything();
}

void Engine::LeaveEverything() {
    // Tasks first: their frames may hold references into objects.
    tasks_.clear();
    std::vector<Object*> roots;
    for (const auto& o : objects_) {
        if (o->parent() == nullptr) {
            roots.push_back(o.get());
        }
    }
    DestroyNow(roots);
}

void Engine::End() {
    if (ended_) {
        return;
    }
    ended_ = true;
    LeaveEverything();
    try {
        services_.preferences->SaveChanges();
    } catch (const std::exception& e) {
        log().Line(std::string("error: ") + e.what() +
                   "; the settings changed in this session are not kept");
    }
    services_.audio->BeginClosing();
    services_.files->Finish();
}

template <class F> void Engine::Guard(std::string_view what, const Component* where, F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        ReportError(what, e, where);
    }
}

void Engine::ReportError(std::string_view what, const std::exception& error,
                         const Component* where) {
    std::string line = "error: ";
    line += what;
    if (where != nullptr) {
        line += " of " + where->TypeName() + " on \"" + where->object().name() + "\"";
    }
    line += " failed: ";
    line += error.what();
    line += "; the game goes on";
    log().Line(line);
}

void Engine::Start() {
    if (started_ || ended_) {
        return;
    }
    started_ = true;
    BuildScene(scenes_.firstScene);
}

void Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        throw Error("there is no scene named \"" + name + "\"");
    }
    pendingScene_ = name;
}

void Engine::BuildScene(const std::string& name) {
    auto it = scenes_.builders.find(name);
    if (it == scenes_.builders.end()) {
        throw Error("there is no scene named \"" + name + "\"");
    }
    activeScene_ = name;
    activeSceneKey_ = &it->first;
    ++sceneLoads_;
    sceneLoadedAt_ = clock_;
    Batch([&] { it->second(*this); });
}

Object& Engine::CreateObject(std::string name, Object* parent) {
    const std::string& scene = parent != nullptr ? parent->scene() : *activeSceneKey_;
    objects_.push_back(std::make_unique<Object>(*this, std::move(name), parent, scene));
    objects_.back()->creationIndex_ = objectsCreated_++;
    return *objects_.back();
}

void Engine::Batch(const std::function<void()>& build) {
    ++batchDepth_;
    try {
        build();
    } catch (...) {
        --batchDepth_;
        FlushBatch();
        throw;
    }
    --batchDepth_;
    FlushBatch();
}

void Engine::FlushBatch() {
    if (batchDepth_ > 0) {
        return;
    }
    std::vector<Component*> pending;
    pending.swap(batch_);
    for (Component* c : pending) {
        if (c->lifecycle_ != Component::Lifecycle::Attached || !c->object().activeInHierarchy()) {
            continue;
        }
        Advance(*c, Component::Lifecycle::Created);
        Guard("OnCreate", c, [c] { c->OnCreate(); });
        if (c->enabled_ && c->lifecycle_ != Component::Lifecycle::Destroying &&
            c->object().activeInHierarchy()) {
            SignalEnable(*c);
        }
    }
}

void Engine::Adopt(Object& object, Component& component) {
    components_.push_back(&component);
    if (component.kind_ == Component::Kind::Acting) {
        acting_.push_back(&component);
    } else if (component.kind_ == Component::Kind::Button) {
        buttons_.push_back(static_cast<Button*>(&component));
    }
    if (!object.activeInHierarchy()) {
        return; // created once its object is first activated
    }
    batch_.push_back(&component);
    FlushBatch();
}

void Engine::SignalEnable(Component& c) {
    if (c.enableSignalled_) {
        return;
    }
    c.enableSignalled_ = true;
    Guard("OnEnable", &c, [&c] { c.OnEnable(); });
}

void Engine::SignalDisable(Component& c) {
    if (!c.enableSignalled_) {
        return;
    }
    c.enableSignalled_ = false;
    Guard("OnDisable", &c, [&c] { c.OnDisable(); });
}

void Engine::OnActiveChanged(Object& object, bool active) {
    std::vector<Object*> tree;
    Collect(object, tree);
    // Only the objects whose effective state follows this one: a child that is inactive itself
    // stays as it was.
    std::vector<Object*> affected;
    for (Object* o : tree) {
        if (o == &object || o->activeInHierarchy() == active ||
            (!active && o->activeSelf() && o->parent()->activeSelf())) {
            affected.push_back(o);
        }
    }
    // A hook may add components to its object, or switch the object back: visit the components
    // the object had when the change came, and only while the change still holds.
    auto componentsOf = [](const Object& o) {
        std::vector<Component*> out;
        for (const auto& c : o.components_) {
            out.push_back(c.get());
        }
        return out;
    };
    if (active) {
        ++batchDepth_;
        for (Object* o : affected) {
            for (Component* c : componentsOf(*o)) {
                if (!o->activeInHierarchy()) {
                    break;
                }
                if (c->lifecycle_ == Component::Lifecycle::Attached) {
                    batch_.push_back(c);
                } else if (c->enabled_ && c->lifecycle_ != Component::Lifecycle::Destroying) {
                    SignalEnable(*c);
                }
            }
        }
        --batchDepth_;
        FlushBatch();
        return;
    }
    for (Object* o : affected) {
        for (Component* c : componentsOf(*o)) {
            if (o->activeInHierarchy()) {
                break;
            }
            SignalDisable(*c);
        }
    }
    EndTasksOf([](const RunningTask& t) {
        const Object* owner = t.owner.get();
        return owner == nullptr || !owner->activeInHierarchy();
    });
}

void Engine::Destroy(Object& object) {
    if (object.pendingDestroy_) {
        return;
    }
    std::vector<Object*> tree;
    Collect(object, tree);
    for (Object* o : tree) {
        o->pendingDestroy_ = true;
    }
    destroyObjects_.emplace_back(object);
}

void Engine::Destroy(Component& component) {
    if (component.lifecycle_ == Component::Lifecycle::Destroying) {
        return;
    }
    if (component.lifecycle_ == Component::Lifecycle::Attached) {
        destroyedUncreated_.push_back(&component);
    }
    Advance(component, Component::Lifecycle::Destroying);
    destroyComponents_.emplace_back(component);
}

void Engine::Advance(Component& c, Component::Lifecycle next) {
    if (c.lifecycle_ == Component::Lifecycle::Created) {
        --awaitingFirstFrame_;
    }
    if (next == Component::Lifecycle::Created) {
        ++awaitingFirstFrame_;
    }
    c.lifecycle_ = next;
    c.FollowActiveAndEnabled();
    Object& owner = c.object();
    if (next == Component::Lifecycle::Destroying &&
        (&c == static_cast<Component*>(owner.widgetGroup_) ||
         &c == static_cast<Component*>(owner.button_))) {
        owner.FollowComponents(); // a destroyed one counts as gone at once
    }
}

void Engine::Unlist(Component& c) {
    std::erase(components_, &c);
    std::erase(acting_, &c);
    if (c.kind_ == Component::Kind::Button) {
        std::erase(buttons_, static_cast<Button*>(&c));
    }
}

bool Engine::WasCreated(const Component& c) const {
    switch (c.lifecycle_) {
    case Component::Lifecycle::Attached:
        return false;
    case Component::Lifecycle::Destroying:
        return std::find(destroyedUncreated_.begin(), destroyedUncreated_.end(), &c) ==
               destroyedUncreated_.end();
    default:
        return true;
    }
}

void Engine::DontDestroyOnLoad(Object& object) {
    Object* root = &object;
    while (root->parent() != nullptr) {
        root = root->parent();
    }
    std::vector<Object*> tree;
    Collect(*root, tree);
    for (Object* o : tree) {
        o->scene_ = &PersistentScene();
    }
}

std::vector<Object*> Engine::Objects() const {
    std::vector<Object*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_) {
        out.push_back(o.get());
    }
    return out;
}

Object* Engine::Find(const std::string& name) const {
    for (const auto& o : objects_) {
        if (o->name() == name) {
            return o.get();
        }
    }
    return nullptr;
}

Node* Engine::MainCamera() const {
    for (const auto& o : objects_) {
        if (o->tag == "MainCamera" && o->activeInHierarchy()) {
            return &o->node;
        }
    }
    return nullptr;
}

std::optional<std::string> Engine::Setting(const std::string& name) const {
    const auto it = services_.settings.find(name);
    return it == services_.settings.end() ? std::nullopt : std::optional(it->second);
}

void Engine::Click(Button& button, std::optional<std::string> argument) {
    clicks_.push_back({Ref<Button>(button), std::move(argument)});
}

AudioMixer& Engine::Mixer(const std::string& name, const std::vector<std::string>& exposed) {
    if (AudioMixer* existing = FindMixer(name)) {
        return *existing;
    }
    mixers_.push_back(std::make_unique<AudioMixer>(name, exposed));
    return *mixers_.back();
}

AudioMixer* Engine::FindMixer(const std::string& name) const {
    for (const auto& m : mixers_) {
        if (m->name() == name) {
            return m.get();
        }
    }
    return nullptr;
}

void Engine::FollowAdvertisement() {
    const bool showing = services_.ads->showing();
    if (showing != soundPausedForAd_) {
        soundPausedForAd_ = showing;
        services_.audio->SetPaused(showing);
    }
}

void Engine::HoldWhileActive(Object& object) {
    holders_.emplace_back(object);
}

bool Engine::held() const {
    return std::any_of(holders_.begin(), holders_.end(), [](const Ref<Object>& holder) {
        return holder.get() != nullptr && holder->activeInHierarchy() && !holder->pendingDestroy();
    });
}

void Engine::Frame(float dt) {
    if (ended_) {
        return;
    }
    Start();
    FollowAdvertisement();
    if (soundPausedForAd_) {
        return;
    }
    // A held game runs its presses, and what they show or load, and nothing else: no clock,
    // per-frame hook or task moves, so everything drawn stands where it was.
    const bool held = this->held();
    deltaTime_ = held ? 0 : dt;
    ++frameCount_;
    if (!held) {
        clock_ += static_cast<double>(dt);
        services_.ads->Tick(dt);
    }

    // Components made during this frame wait for the next one: only those there now are
    // visited. Until phase 7 components are only ever appended, never removed or freed, so the
    // first entries stay exactly the ones there now. Passive components have no per-frame hooks
    // to call, but they too are marked as past their first frame.
    const std::size_t present = components_.size();
    const std::size_t presentActing = acting_.size();
    for (std::size_t i = 0; i < present && awaitingFirstFrame_ > 0; ++i) {
        Component* c = components_[i];
        if (c->lifecycle_ == Component::Lifecycle::Created && c->isActiveAndEnabled()) {
            Advance(*c, Component::Lifecycle::Started);
            Guard("OnFirstFrame", c, [c] { c->OnFirstFrame(); });
        }
    }

    std::vector<Press> clicks;
    clicks.swap(clicks_);
    for (const auto& click : clicks) {
        Button* button = click.button.get();
        if (button == nullptr || !button->isActiveAndEnabled() || !button->interactable ||
            !button->onClick) {
            continue;
        }
        if (!pendingScene_.empty()) {
            break;
        }
        const std::string argument = click.argument.value_or(button->argument);
        Guard("button " + button->command, button,
              [button, &argument] { button->onClick(argument); });
    }

    for (std::size_t i = 0; i < presentActing && !held; ++i) {
        Component* c = acting_[i];
        if (c->lifecycle_ == Component::Lifecycle::Started && c->isActiveAndEnabled()) {
            Guard("OnFrame", c, [c] { c->OnFrame(); });
        }
    }

    const std::size_t waiting = held ? 0 : tasks_.size();
    for (std::size_t i = 0; i < waiting; ++i) {
        RunningTask& t = *tasks_[i];
        if (!t.finished && t.waiting == TaskWait::Kind::Seconds && frameCount_ > t.waitFrame &&
            clock_ >= t.resumeAt) {
            Resume(t);
        }
    }
    const std::size_t atEnd = held ? 0 : tasks_.size();
    for (std::size_t i = 0; i < atEnd; ++i) {
        RunningTask& t = *tasks_[i];
        if (!t.finished && t.waiting == TaskWait::Kind::EndOfFrame) {
            Resume(t);
        }
    }
    CollectFinishedTasks();

    CarryOutDestructions();
    CarryOutSceneLoad();
    // An advertisement put up during this frame silences the game at once, not a frame late.
    FollowAdvertisement();
}

void Engine::StartTask(Component& owner, Task task) {
    if (!task.Valid()) {
        return;
    }
    if (!owner.object().activeInHierarchy()) {
        throw Error("cannot start a task on \"" + owner.object().name() +
                    "\": the object is inactive");
    }
    auto running = std::make_unique<RunningTask>();
    running->task = std::move(task);
    running->owner = Ref<Object>(owner.object());
    running->ownerComponent = Ref<Component>(owner);
    RunningTask& ref = *running;
    tasks_.push_back(std::move(running));
    Resume(ref);
}

void Engine::Resume(RunningTask& t) {
    RunningTask* outer = running_;
    running_ = &t;
    auto handle = t.task.handle();
    handle.promise().wait = {};
    handle.resume();
    running_ = outer;
    if (auto error = handle.promise().error) {
        handle.promise().error = nullptr;
        t.finished = true;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            ReportError("task", e, t.ownerComponent.get());
        }
        return;
    }
    if (t.finished || handle.done()) {
        t.finished = true;
        return;
    }
    const TaskWait wait = handle.promise().wait;
    t.waiting = wait.kind;
    t.waitFrame = frameCount_;
    t.resumeAt = clock_ + static_cast<double>(wait.seconds);
    if (wait.kind == TaskWait::Kind::None) {
        // Suspended on something the engine does not know: treat it as the next frame.
        t.waiting = TaskWait::Kind::Seconds;
        t.resumeAt = clock_;
    }
}

void Engine::EndTasksOf(const std::function<bool(const RunningTask&)>& ends) {
    for (auto& t : tasks_) {
        if (!t->finished && ends(*t)) {
            // A task may deactivate its own object: it is only marked here, and its frame is
            // freed once it has returned to the engine.
            t->finished = true;
        }
    }
}

void Engine::CollectFinishedTasks() {
    if (running_ != nullptr) {
        return;
    }
    std::erase_if(tasks_, [](const auto& t) { return t->finished; });
}

void Engine::CarryOutDestructions() {
    std::vector<Ref<Component>> components;
    components.swap(destroyComponents_);
    for (const auto& ref : components) {
        Component* c = ref.get();
        if (c == nullptr || c->object().pendingDestroy()) {
            continue; // goes with its object
        }
        SignalDisable(*c);
        if (WasCreated(*c)) {
            Guard("OnDestroy", c, [c] { c->OnDestroy(); });
        }
        std::erase(destroyedUncreated_, c);
        EndTasksOf([c](const RunningTask& t) { return t.ownerComponent.get() == c; });
        Unlist(*c);
        std::erase(batch_, c);
        auto& owned = c->object().components_;
        std::erase_if(owned, [c](const auto& p) { return p.get() == c; });
    }

    std::vector<Ref<Object>> objects;
    objects.swap(destroyObjects_);
    std::vector<Object*> roots;
    for (const auto& ref : objects) {
        if (Object* o = ref.get()) {
            roots.push_back(o);
        }
    }
    DestroyNow(roots);
    CollectFinishedTasks();
}

void Engine::DestroyNow(const std::vector<Object*>& roots) {
    // The doomed objects are marked with this teardown's number for the many lookups below (a
    // scene load dooms every object of the scene); every one of them is freed at its end. A
    // teardown within this one, of objects made meanwhile, has its own number.
    const std::uint64_t teardown = ++teardowns_;
    std::vector<Object*> doomed;
    for (Object* root : roots) {
        if (root->doomedIn_ != teardown) {
            const std::size_t from = doomed.size();
            Collect(*root, doomed);
            for (std::size_t i = from; i < doomed.size(); ++i) {
                doomed[i]->doomedIn_ = teardown;
            }
        }
    }
    if (doomed.empty()) {
        return;
    }
    auto isDoomed = [teardown](const Object* o) { return o->doomedIn_ == teardown; };
    // Hooks in creation order: every OnDisable first, then every OnDestroy.
    std::vector<Component*> order;
    for (Component* c : components_) {
        if (isDoomed(&c->object())) {
            order.push_back(c);
        }
    }
    for (Object* o : doomed) {
        o->pendingDestroy_ = true;
    }
    for (Component* c : order) {
        SignalDisable(*c);
    }
    for (Component* c : order) {
        const bool created = WasCreated(*c);
        Advance(*c, Component::Lifecycle::Destroying);
        std::erase(destroyedUncreated_, c);
        if (created) {
            Guard("OnDestroy", c, [c] { c->OnDestroy(); });
        }
    }
    // A hook above may have made a child under a doomed object; left behind, it would keep a
    // parent that is about to be freed. It goes too, with its own hooks.
    std::vector<Object*> latecomers;
    for (const auto& o : objects_) {
        if (!isDoomed(o.get()) && o->parent() != nullptr && isDoomed(o->parent())) {
            latecomers.push_back(o.get());
        }
    }
    if (!latecomers.empty()) {
        DestroyNow(latecomers);
    }
    EndTasksOf([&isDoomed](const RunningTask& t) {
        const Object* owner = t.owner.get();
        return owner == nullptr || isDoomed(owner);
    });
    CollectFinishedTasks();
    for (Component* c : components_) {
        if (isDoomed(&c->object())) {
            Advance(*c, Component::Lifecycle::Destroying); // even one added by a hook above
        }
    }
    std::erase_if(components_, [&isDoomed](Component* c) { return isDoomed(&c->object()); });
    std::erase_if(acting_, [&isDoomed](Component* c) { return isDoomed(&c->object()); });
    std::erase_if(buttons_, [&isDoomed](Button* b) { return isDoomed(&b->object()); });
    std::erase_if(batch_, [&isDoomed](Component* c) { return isDoomed(&c->object()); });
    for (Object* o : doomed) {
        if (Object* p = o->parent(); p != nullptr && !isDoomed(p)) {
            std::erase(p->children_, o);
        }
    }
    std::erase_if(objects_, [&isDoomed](const auto& o) { return isDoomed(o.get()); });
}

void Engine::CarryOutSceneLoad() {
    if (pendingScene_.empty()) {
        return;
    }
    const std::string next = std::exchange(pendingScene_, {});
    std::vector<Object*> roots;
    for (const auto& o : objects_) {
        if (o->parent() == nullptr && o->scene() != kPersistentScene) {
            roots.push_back(o.get());
        }
    }
    // The old scene's hooks see the old scene as the active one.
    DestroyNow(roots);
    std::erase_if(holders_, [](const Ref<Object>& holder) { return holder.get() == nullptr; });
    clicks_.clear();
    BuildScene(next);
}

} // namespace platform
