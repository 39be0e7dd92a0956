#pragma once

#include "platform/Engine.hpp"

#include <cstdint>
#include <set>
#include <tuple>

namespace app {

// Something a player holds down: a key, the pointer (mouse button or finger) or a gamepad
// button, by its SDL code.
struct Control {
    enum class Kind { Key, Pointer, Pad };
    Kind kind = Kind::Key;
    int code = 0;
    bool operator<(const Control& other) const {
        return std::tie(kind, code) < std::tie(other.kind, other.code);
    }
};

// Keeps input meant for one screen from reaching the next:
//  - a newly loaded screen takes no press during its first kSettleSeconds of game time, so a
//    double click or a key pressed twice is one press, on the screen where it began (the first
//    screen of all follows no other and takes presses at once);
//  - a control held down across the change counts again only once it has been released: its
//    release is no click and its holding no fast-forward.
class PressGate {
public:
    static constexpr float kSettleSeconds = 0.3f;

    // Notices a scene load since the last call; call before handling input and after frames.
    void Follow(const platform::Engine& engine);
    // True while the active screen is too new to take a press.
    bool HoldingBack(const platform::Engine& engine) const;

    // A control went down: false when this press must not act (the screen is too new).
    bool Down(Control control, const platform::Engine& engine);
    // The control came up: true when it went down on this screen while presses were taken.
    bool Up(Control control);
    // True while the control is held from a press that counts.
    bool Held(Control control) const { return held_.contains(control); }

private:
    std::uint64_t loads_ = 0;
    // Controls held from a press that counts; one held across a change is forgotten here.
    std::set<Control> held_;
};

} // namespace app
