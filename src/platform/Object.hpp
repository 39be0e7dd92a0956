#pragma once

#include "platform/Component.hpp"
#include "platform/Math.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Button;
class WidgetGroup;

// An object's place in the scene: a position and a rotation kept as Euler angles (degrees),
// applied about z, then x, then y. Positions are not composed through parents; for widgets the
// position is a pixel offset that the renderer adds up through the parents (a scrolling roll).
class Node : public Tracked {
public:
    Vec3 position;

    // The rotation as Euler angles, each brought into [0, 360).
    Vec3 EulerAngles() const;
    void SetEulerAngles(Vec3 degrees) { euler_ = degrees; }
    // A direction given in this node's own axes, turned into scene axes (scale is ignored).
    Vec3 TransformDirection(Vec3 local) const;
    Vec3 Up() const { return TransformDirection({0, 1, 0}); }

    Object& object() const { return *object_; }

private:
    friend class Object;
    Vec3 euler_;
    Object* object_ = nullptr;
};

// A thing in a scene: a name, a node, an optional widget box, an active flag and components.
// The engine owns objects; everyone else holds Ref<Object>.
class Object : public Tracked {
public:
    // SCENE is the engine's own string for the scene's name, which outlives the object.
    Object(Engine& engine, std::string name, Object* parent, const std::string& scene);
    ~Object() override;

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }
    Node node;
    // The widget box on the canvas; absent for scene bodies, which the camera draws.
    std::optional<Rect> rect;
    // "MainCamera" marks the camera the result screen follows.
    std::string tag;

    // The object's own flag, as set by SetActive.
    bool activeSelf() const { return activeSelf_; }
    // Active itself and every parent active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs the OnEnable or OnDisable hooks of this object and its children as needed; a
    // deactivation also ends the tasks running on them.
    void SetActive(bool active);

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    // The name of the scene the object belongs to; "DontDestroyOnLoad" once it survives loads.
    const std::string& scene() const { return *scene_; }
    bool pendingDestroy() const { return pendingDestroy_; }

    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // The first component of type T (or derived from it), or nullptr.
    template <class T> T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get());
                t != nullptr && c->lifecycle_ != Component::Lifecycle::Destroying) {
                return t;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // GetComponent<WidgetGroup>() and GetComponent<Button>(), kept as components come and go:
    // the input layer asks for them up the tree every frame.
    WidgetGroup* widgetGroup() const { return widgetGroup_; }
    Button* button() const { return button_; }
    // Where the object stands in the engine's creation order: a later object has a higher one.
    std::uint64_t creationIndex() const { return creationIndex_; }

private:
    friend class Engine;
    void Attach(std::unique_ptr<Component> component);
    // Finds the widget group and the button again after one of them has gone.
    void FollowComponents();
    // Brings the active-in-hierarchy flags of this object and those below it up to date.
    void FollowActive();

    Engine* engine_;
    std::string name_;
    Object* parent_;
    std::vector<Object*> children_;
    const std::string* scene_; // the engine's own copy of the name
    std::vector<std::unique_ptr<Component>> components_;
    WidgetGroup* widgetGroup_ = nullptr;
    Button* button_ = nullptr;
    std::uint64_t creationIndex_ = 0;
    bool activeSelf_ = true;
    // Kept, not walked up to the root at every asking: the engine asks for every component
    // every frame, and only SetActive changes it.
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    std::uint64_t doomedIn_ = 0; // the engine's teardown that frees it, once one has it
};

} // namespace platform
