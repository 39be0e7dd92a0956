#pragma once

#include "platform/Ref.hpp"
#include "platform/Task.hpp"

#include <string>

namespace platform {

class Engine;
class Node;
class Object;

// A behaviour attached to an Object. The engine calls its hooks, and nothing else does:
//
//   OnCreate      once, when the component first exists on an active object (for a scene's
//                 objects: after the whole scene has been built and wired)
//   OnEnable      each time it becomes enabled on an active object, right after OnCreate
//   OnFirstFrame  once, at the start of the first frame in which it is enabled, before its
//                 first OnFrame
//   OnFrame       once every frame while enabled on an active object
//   OnDisable     each time it stops being enabled or active, and before it is destroyed
//   OnDestroy     once, when the engine carries out its destruction
//
// Within a frame every phase visits the components in creation order (see Engine::Frame).
// An exception thrown by a hook ends that hook only; the engine reports it in one line.
class Component : public Tracked {
public:
    Object& object() const { return *object_; }
    Node& node() const;
    // The engine that runs this component's game: its facilities, scenes and services.
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    // Enables or disables this component alone; runs OnEnable or OnDisable as needed.
    void SetEnabled(bool enabled);
    // True while enabled on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const { return activeAndEnabled_; }

    // Runs the task's first step now, then lets the engine resume it after each wait. The task
    // ends when this component's object is deactivated or destroyed.
    void StartTask(Task task);

    // The component's class name, for error lines and dumps.
    std::string TypeName() const;

protected:
    // What the engine and objects keep lists or shortcuts of, known without a dynamic_cast
    // (which compares type names) each time a component comes or goes. Set once, by the
    // constructors of those classes.
    enum class Kind : unsigned char {
        Acting,     // has frame hooks
        Passive,    // a PassiveComponent
        Button,     // a Button, which is passive too
        WidgetGroup // a WidgetGroup, which is passive too
    };
    Component() = default;
    explicit Component(Kind kind) : kind_(kind) {}

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class Object;

    // Where the component is in its life; it only moves forward.
    enum class Lifecycle {
        Attached,  // on its object, OnCreate not yet run (the object has not been active)
        Created,   // OnCreate has run
        Started,   // OnFirstFrame has run too
        Destroying // its destruction is asked for or under way; it counts as gone
    };

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool enableSignalled_ = false; // OnEnable ran and OnDisable has not matched it yet
    Lifecycle lifecycle_ = Lifecycle::Attached;
    Kind kind_ = Kind::Acting;
    // isActiveAndEnabled, kept up to date wherever one of its parts changes (SetEnabled,
    // Engine::Advance, the object's active flags, Object::Attach): the engine and the input
    // layer ask it of many components every frame.
    bool activeAndEnabled_ = false;
    void FollowActiveAndEnabled();
};

// A component with nothing to do in a frame of its own (a widget, a sound source, a service that
// only answers calls): the engine's per-frame phases pass it by.
class PassiveComponent : public Component {
protected:
    PassiveComponent() : Component(Kind::Passive) {}
    explicit PassiveComponent(Kind kind) : Component(kind) {}
    void OnFirstFrame() final {}
    void OnFrame() final {}
};

} // namespace platform
