#pragma once

#include "platform/Component.hpp"

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// One test of a transition on a parameter.
struct AnimatorCondition {
    enum class Op { IsTrue, IsFalse, Equals, NotEquals };
    std::string parameter;
    Op op = Op::IsTrue;
    int value = 0;
};

struct AnimatorTransition {
    std::string from; // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions; // all must hold
};

// A state and what a fighter in it looks like, for the renderer: its pose and its motion.
struct AnimatorState {
    std::string name;
    std::string pose;
    std::string motion;
};

// The states and transitions a fighter's animator runs. Parameters not declared here are
// rejected when set, so a misspelt name shows up as an error line.
struct AnimatorController {
    std::vector<std::string> boolParameters;
    std::vector<std::string> intParameters;
    std::vector<AnimatorState> states;           // the first is the entry state
    std::vector<AnimatorTransition> transitions; // tried in order, the first that holds wins
};

using AnimatorValue = std::variant<bool, int>;

// Named boolean and integer parameters driving a controller's states.
class Animator : public Component {
public:
    // Also resolves every name the transitions use to an index, once, so that frames compare
    // numbers instead of looking names up.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    void SetBool(const std::string& name, bool value);
    void SetInteger(const std::string& name, int value);
    bool GetBool(const std::string& name) const;
    int GetInteger(const std::string& name) const;

    // Every parameter with its value, by name.
    std::map<std::string, AnimatorValue> parameters() const;
    // The current state's name and how long it has been current, in seconds of game time.
    const AnimatorState* state() const;
    float timeInState() const { return timeInState_; }

protected:
    void OnFrame() override;

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    struct Condition {
        std::size_t parameter = kNone; // kNone: a name the controller does not declare
        AnimatorCondition::Op op = AnimatorCondition::Op::IsTrue;
        int value = 0;
    };
    struct Transition {
        std::size_t from = kNone; // kNone: from any state
        std::size_t to = kNone;   // kNone: a state the controller does not have
        const std::string* toName = nullptr;
        std::vector<Condition> conditions;
    };

    std::size_t Find(const std::string& name) const;
    void Set(const std::string& name, AnimatorValue value);
    bool Holds(const Condition& condition) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<std::string> names_;
    std::vector<AnimatorValue> values_;
    std::vector<Transition> transitions_;
    // For each state, the transitions that can leave it, in their order: a frame tries only
    // these.
    std::vector<std::vector<const Transition*>> leaving_;
    std::size_t state_ = 0;
    float timeInState_ = 0;
    // Whether a parameter or the state changed since the transitions were last tried and none
    // held: until one does, trying them again would find the same.
    bool retry_ = true;
};

} // namespace platform
