/*
 * Runs a state machine driven by named boolean and integer parameters. SetController turns the
 * names in a controller's transitions into indices and lists, for each state, the transitions that
 * can leave it. The setters store values and raise retry_ when one changes; OnFrame then tries the
 * current state's list and takes at most one transition per frame. Once a pass finds none that
 * holds, retry_ stays down and later frames only advance the time in state.
 */
#include "platform/Animator.hpp"

#include "platform/Engine.hpp"

#include <algorithm>

namespace platform {

// Starts over: values set earlier are dropped, declared parameters begin at false or 0, and the
// first state becomes current. A null controller leaves no states, so state() returns nullptr.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    names_.clear();
    values_.clear();
    transitions_.clear();
    leaving_.clear();
    retry_ = true;
    state_ = 0;
    timeInState_ = 0;
    if (!controller_) {
        return;
    }
    for (const auto& name : controller_->boolParameters) {
        names_.push_back(name);
        values_.emplace_back(false);
    }
    for (const auto& name : controller_->intParameters) {
        names_.push_back(name);
        values_.emplace_back(0);
    }
    const auto& states = controller_->states;
    const auto stateIndex = [&states](const std::string& name) {
        const auto it = std::find_if(states.begin(), states.end(),
                                     [&name](const AnimatorState& s) { return s.name == name; });
        return it == states.end() ? kNone : static_cast<std::size_t>(it - states.begin());
    };
    for (const auto& t : controller_->transitions) {
        Transition resolved;
        resolved.from = t.from.empty() ? kNone : stateIndex(t.from);
        resolved.to = stateIndex(t.to);
        // Points into the controller's own string, which controller_ keeps alive; OnFrame needs
        // the name for its error.
        resolved.toName = &t.to;
        if (!t.from.empty() && resolved.from == kNone) {
            // From a state that does not exist: it can never apply.
            continue;
        }
        for (const auto& c : t.conditions) {
            resolved.conditions.push_back({Find(c.parameter), c.op, c.value});
        }
        transitions_.push_back(std::move(resolved));
    }
    // Filled only after transitions_ is complete, because a later push_back could reallocate it
    // and leave these pointers dangling.
    leaving_.resize(states.size());
    for (const Transition& t : transitions_) {
        for (std::size_t from = 0; from < states.size(); ++from) {
            // A transition to the state it would leave is left out. With three states, a from-any
            // transition to state 1 is listed under 0 and 2 only, so it cannot keep resetting
            // state 1's time. A missing target, kNone, differs from every index and stays listed,
            // so OnFrame can report it.
            if ((t.from == kNone || t.from == from) && t.to != from) {
                leaving_[from].push_back(&t);
            }
        }
    }
}

std::size_t Animator::Find(const std::string& name) const {
    const auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? kNone : static_cast<std::size_t>(it - names_.begin());
}

// Without a controller, unknown names are added on first use, and that first value fixes the type.
// With one, an undeclared name throws.
void Animator::Set(const std::string& name, AnimatorValue value) {
    const std::size_t index = Find(name);
    if (index == kNone) {
        if (controller_) {
            throw Error("animator on \"" + object().name() + "\" has no parameter \"" + name +
                        "\"");
        }
        names_.push_back(name);
        values_.push_back(value);
        return;
    }
    if (values_[index].index() != value.index()) {
        throw Error("animator parameter \"" + name + "\" on \"" + object().name() +
                    "\" has another type");
    }
    // Writing the same value again does not wake the transitions, so callers may set parameters
    // every frame cheaply.
    if (values_[index] != value) {
        values_[index] = value;
        retry_ = true;
    }
}

void Animator::SetBool(const std::string& name, bool value) {
    Set(name, value);
}

void Animator::SetInteger(const std::string& name, int value) {
    Set(name, value);
}

// Unlike Set, reading an unknown name or one of the other type does not throw; it gives false, as
// GetInteger gives 0.
bool Animator::GetBool(const std::string& name) const {
    const std::size_t index = Find(name);
    return index != kNone && std::holds_alternative<bool>(values_[index]) &&
           std::get<bool>(values_[index]);
}

int Animator::GetInteger(const std::string& name) const {
    const std::size_t index = Find(name);
    return index != kNone && std::holds_alternative<int>(values_[index])
               ? std::get<int>(values_[index])
               : 0;
}

std::map<std::string, AnimatorValue> Animator::parameters() const {
    std::map<std::string, AnimatorValue> byName;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        byName[names_[i]] = values_[i];
    }
    return byName;
}

const AnimatorState* Animator::state() const {
    if (!controller_ || state_ >= controller_->states.size()) {
        return nullptr;
    }
    return &controller_->states[state_];
}

// Booleans compare as 0 or 1, so one test serves both types: an integer 3 passes IsTrue, while a
// true boolean passes Equals only against 1. An undeclared parameter fails even the negative
// tests.
bool Animator::Holds(const Condition& c) const {
    if (c.parameter == kNone) {
        return false;
    }
    const AnimatorValue& stored = values_[c.parameter];
    const int value = std::holds_alternative<bool>(stored)
                          ? static_cast<int>(std::get<bool>(stored))
                          : std::get<int>(stored);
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
    // The null check also protects the index into leaving_, which is empty when there are no
    // states.
    if (state() == nullptr || !retry_) {
        return;
    }
    for (const Transition* t : leaving_[state_]) {
        if (!std::all_of(t->conditions.begin(), t->conditions.end(),
                         [this](const Condition& c) { return Holds(c); })) {
            continue;
        }
        if (t->to == kNone) {
            throw Error("animator on \"" + object().name() + "\" has no state \"" + *t->toName +
                        "\"");
        }
        state_ = t->to;
        timeInState_ = 0;
        return; // retried next frame, from the new state
    }
    retry_ = false;
}

} // namespace platform
