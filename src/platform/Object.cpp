#include "platform/Object.hpp"

#include "platform/Engine.hpp"
#include "platform/Widgets.hpp"

#include <numbers>

namespace platform {

namespace {

float Radians(float degrees) {
    return degrees * (std::numbers::pi_v<float> / 180.0f);
}

} // namespace

Vec3 Node::EulerAngles() const {
    return {NormalizeDegrees(euler_.x), NormalizeDegrees(euler_.y), NormalizeDegrees(euler_.z)};
}

Vec3 Node::TransformDirection(Vec3 v) const {
    // About z first, then x, then y: the order the Euler angles are applied in.
    const float cz = std::cos(Radians(euler_.z));
    const float sz = std::sin(Radians(euler_.z));
    v = {v.x * cz - v.y * sz, v.x * sz + v.y * cz, v.z};
    const float cx = std::cos(Radians(euler_.x));
    const float sx = std::sin(Radians(euler_.x));
    v = {v.x, v.y * cx - v.z * sx, v.y * sx + v.z * cx};
    const float cy = std::cos(Radians(euler_.y));
    const float sy = std::sin(Radians(euler_.y));
    return {v.x * cy + v.z * sy, v.y, -v.x * sy + v.z * cy};
}

Object::Object(Engine& engine, std::string name, Object* parent, const std::string& scene)
    : engine_(&engine), name_(std::move(name)), parent_(parent), scene_(&scene) {
    node.object_ = this;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
        activeInHierarchy_ = parent_->activeInHierarchy_;
    }
}

Object::~Object() = default;

void Object::FollowActive() {
    const bool now = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) {
        return; // nothing below changes either
    }
    activeInHierarchy_ = now;
    for (const auto& component : components_) {
        component->FollowActiveAndEnabled();
    }
    for (Object* child : children_) {
        child->FollowActive();
    }
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    const bool before = activeInHierarchy_;
    activeSelf_ = active;
    // Before any hook runs: the hooks below see the whole tree in its new state.
    FollowActive();
    if (before != activeInHierarchy_) {
        engine_->OnActiveChanged(*this, active);
    }
}

void Object::FollowComponents() {
    // GetComponent<WidgetGroup>() and GetComponent<Button>(), by the kind each component
    // carries rather than by dynamic_cast: every object's teardown asks.
    widgetGroup_ = nullptr;
    button_ = nullptr;
    for (const auto& c : components_) {
        if (c->lifecycle_ == Component::Lifecycle::Destroying) {
            continue;
        }
        if (widgetGroup_ == nullptr && c->kind_ == Component::Kind::WidgetGroup) {
            widgetGroup_ = static_cast<WidgetGroup*>(c.get());
        } else if (button_ == nullptr && c->kind_ == Component::Kind::Button) {
            button_ = static_cast<Button*>(c.get());
        }
    }
}

void Object::Attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    component->FollowActiveAndEnabled();
    Component& ref = *component;
    // The new one comes last, so it is the first of its kind only if there was none.
    if (widgetGroup_ == nullptr && ref.kind_ == Component::Kind::WidgetGroup) {
        widgetGroup_ = static_cast<WidgetGroup*>(&ref);
    }
    if (button_ == nullptr && ref.kind_ == Component::Kind::Button) {
        button_ = static_cast<Button*>(&ref);
    }
    components_.push_back(std::move(component));
    engine_->Adopt(*this, ref);
}

} // namespace platform
