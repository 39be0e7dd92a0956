#pragma once

#include "platform/Engine.hpp"

#include <cstdint>
#include <optional>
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
    bool operator==(const Control& other) const = default;
};

// Keeps input meant for one screen from reaching the next:
//  - the second half of a double press that left a screen is no press on the next: a press is
//    held back when it repeats the last press before the screen changed (the same key or
//    button, or a click within kNearPixels of it) within kDoublePressSeconds of game time; any
//    other press acts at once (the first screen of all follows no other and takes every press);
//  - a control held down across the change counts again only once it has been released: its
//    release is no click. Its holding still counts for what follows a hold (fast-forward).
class PressGate {
public:
    static constexpr float kDoublePressSeconds = 0.3f;
    static constexpr float kNearPixels = 8;

    // Notices a scene load since the last call; call before handling input and after frames.
    void Follow(const platform::Engine& engine);
    // True while a repeat of the press that left the last screen would still be held back.
    bool HoldingBack(const platform::Engine& engine) const;

    // A control went down (the pointer at X, Y on the canvas): false when this press must not
    // act, being the second half of a double press that left the screen.
    bool Down(Control control, const platform::Engine& engine, float x = 0, float y = 0);
    // The control came up: true when it went down on this screen and its press counted.
    bool Up(Control control);
    // True while the control is held from a press that counts.
    bool Held(Control control) const { return held_.contains(control); }
    // True while the control is down, whenever and wherever its press began.
    bool IsDown(Control control) const { return down_.contains(control); }

private:
    struct Press {
        Control control;
        float x = 0;
        float y = 0;
        double at = 0;
        std::uint64_t onLoad = 0;
    };

    // The press that left the last screen while a repeat of it is held back, or nullptr.
    const Press* Leaving(const platform::Engine& engine) const;
    bool Repeats(const Press& press, const platform::Engine& engine) const;

    std::uint64_t loads_ = 0;
    // Controls held from a press that counts; one held across a change is forgotten here.
    std::set<Control> held_;
    // Every control down now, counted or not.
    std::set<Control> down_;
    // The last press that acted, and the one that acted before the active screen came.
    std::optional<Press> last_;
    std::optional<Press> leaving_;
};

} // namespace app
