/*
 * Passes a component's requests on to its object and engine, and refreshes the cached flag before
 * any enable or disable hook runs, so a hook already sees the new state.
 */
#include "platform/Component.hpp"

#include "platform/Engine.hpp"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace platform {

Node& Component::node() const {
    return object_->node;
}

Engine& Component::engine() const {
    return object_->engine();
}

void Component::FollowActiveAndEnabled() {
    activeAndEnabled_ = enabled_ && lifecycle_ != Lifecycle::Destroying && object_ != nullptr &&
                        object_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    FollowActiveAndEnabled();
    // Before OnCreate only the flag is kept; Engine::FlushBatch reads it later to decide on
    // OnEnable.
    if (lifecycle_ == Lifecycle::Attached || !object_->activeInHierarchy()) {
        return;
    }
    // A component on its way out gets no new OnEnable; its OnDisable still pairs the last one.
    if (enabled) {
        if (lifecycle_ != Lifecycle::Destroying) {
            engine().SignalEnable(*this);
        }
    } else {
        engine().SignalDisable(*this);
    }
}

void Component::StartTask(Task task) {
    // An invalid task is dropped silently; a valid one throws if the object is inactive.
    engine().StartTask(*this, std::move(task));
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates with malloc, hence std::free.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Error lines read better with the bare class name.
    if (const auto colon = name.rfind("::"); colon != std::string::npos) {
        // "platform::Component" has its last "::" at 8, so 10 characters go, leaving "Component".
        name.erase(0, colon + 2);
    }
    return name;
}

} // namespace platform
