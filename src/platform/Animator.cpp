#include "platform/Animator.hpp"

#include "platform/Engine.hpp"

#include <algorithm>

namespace platform {

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    parameters_.clear();
    state_ = 0;
    timeInState_ = 0;
    if (!controller_) {
        return;
    }
    for (const auto& name : controller_->boolParameters) {
        parameters_[name] = false;
    }
    for (const auto& name : controller_->intParameters) {
        parameters_[name] = 0;
    }
}

void Animator::Set(const std::string& name, AnimatorValue value) {
    auto it = parameters_.find(name);
    if (controller_ && it == parameters_.end()) {
        throw Error("animator on \"" + object().name() + "\" has no parameter \"" + name + "\"");
    }
    if (it != parameters_.end() && it->second.index() != value.index()) {
        throw Error("animator parameter \"" + name + "\" on \"" + object().name() +
                    "\" has another type");
    }
    parameters_[name] = value;
}

void Animator::SetBool(const std::string& name, bool value) {
    Set(name, value);
}

void Animator::SetInteger(const std::string& name, int value) {
    Set(name, value);
}

bool Animator::GetBool(const std::string& name) const {
    auto it = parameters_.find(name);
    return it != parameters_.end() && std::holds_alternative<bool>(it->second) &&
           std::get<bool>(it->second);
}

int Animator::GetInteger(const std::string& name) const {
    auto it = parameters_.find(name);
    return it != parameters_.end() && std::holds_alternative<int>(it->second)
               ? std::get<int>(it->second)
               : 0;
}

const AnimatorState* Animator::state() const {
    if (!controller_ || state_ >= controller_->states.size()) {
        return nullptr;
    }
    return &controller_->states[state_];
}

bool Animator::Holds(const AnimatorCondition& c) const {
    auto it = parameters_.find(c.parameter);
    if (it == parameters_.end()) {
        return false;
    }
    const int value = std::holds_alternative<bool>(it->second)
                          ? static_cast<int>(std::get<bool>(it->second))
                          : std::get<int>(it->second);
    switch (c.op) {
    case AnimatorCondition::Op::IsTrue:
        return value != 0;
    case AnimatorCondition::Op::IsFalse:
        return value == 0;
    case AnimatorCondition::Op::Equals:
        return value == c.value;
    case AnimatorCondition::Op::NotEquals:
        return value != c.value;
    }
    return false;
}

void Animator::OnFrame() {
    timeInState_ += engine().deltaTime();
    const AnimatorState* current = state();
    if (current == nullptr) {
        return;
    }
    for (const auto& t : controller_->transitions) {
        if (!t.from.empty() && t.from != current->name) {
            continue;
        }
        if (t.to == current->name) {
            continue;
        }
        if (!std::all_of(t.conditions.begin(), t.conditions.end(),
                         [this](const AnimatorCondition& c) { return Holds(c); })) {
            continue;
        }
        const auto& states = controller_->states;
        auto target = std::find_if(states.begin(), states.end(),
                                   [&t](const AnimatorState& s) { return s.name == t.to; });
        if (target == states.end()) {
            throw Error("animator on \"" + object().name() + "\" has no state \"" + t.to + "\"");
        }
        state_ = static_cast<std::size_t>(target - states.begin());
        timeInState_ = 0;
        return;
    }
}

} // namespace platform
