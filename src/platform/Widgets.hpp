#pragma once

#include "platform/Component.hpp"
#include "platform/Math.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Picture names are asset names: "hand_rock" draws assets/hand_rock.svg.
using Sprite = std::string;

enum class TextAlign { Left, Center, Right };

// A line or block of text drawn in its object's box.
class Text : public PassiveComponent {
public:
    std::string text;
    Color color;
    float fontSize = 36;
    TextAlign align = TextAlign::Center;
    // A ring drawn around the letters, so a dark text still reads on a busy picture; its alpha
    // is multiplied by the text's own. Fully transparent: none.
    Color outline{0, 0, 0, 0};
};

// A picture drawn in its object's box, tinted by its colour; without a picture, the box is
// filled with the colour.
class Image : public PassiveComponent {
public:
    Sprite sprite;
    Color color;
};

// Widgets under this object are drawn with one shared opacity.
class WidgetGroup : public PassiveComponent {
public:
    WidgetGroup() : PassiveComponent(Kind::WidgetGroup) {}
    float alpha = 1;
    // Groups with a higher order are drawn over the rest and take the pointer first, whatever
    // the creation order (a splash kept across loads must lie over the next scene).
    int sortOrder = 0;
    // While shown, the group takes all input: nothing beneath it can be pressed or focused.
    bool modal = false;
};

// The product of the WidgetGroup alphas of the object and its ancestors.
float GroupAlpha(const Object& object);

// A pressable control. Presses arrive through Engine::Click and are handled in the next frame;
// the command gets the wired argument, or the one the press brings.
class Button : public PassiveComponent {
public:
    Button() : PassiveComponent(Kind::Button) {}
    std::function<void(const std::string& argument)> onClick;
    std::string argument;
    // What is wrong with an argument a press brings instead of its own ("a hand is 1 to 3"), or
    // empty when the command takes it; unset, the command takes any (or ignores it).
    std::function<std::string(const std::string& argument)> checkArgument;
    // What the button calls, for people reading dumps: "TurnHandler.Turn1(3)".
    std::string command;
    bool interactable = true;
    // The screen's main way on: the focus moves to it when buttons appear or the focused one
    // goes away.
    bool primary = false;
    // A letter or digit key that presses this button wherever it can be reached ('a' for A); 0:
    // none. It goes before the keys' usual meaning.
    char shortcut = 0;
    // Background picture and tint; the caption is a Text on a child object.
    Sprite sprite = "button";
    Color color{0.16f, 0.45f, 0.85f, 1};
};

// A picture standing in the scene at its object's node, drawn through the main camera. Width and
// height are in scene units; higher orders are drawn over lower ones.
class SpriteRenderer : public PassiveComponent {
public:
    Sprite sprite;
    Color color;
    float width = 1;
    float height = 1;
    int order = 0;
    // Drawn mirrored left to right, so one picture serves two bodies facing each other.
    bool flipX = false;
};

// A line the player types into, with the keyboard or by pasting. Its object carries a Button to
// point at it; while `typing` is set, what is typed goes to it.
class TextField : public PassiveComponent {
public:
    std::string text;
    std::size_t maxLength = 64;
    // The characters it takes; empty: any printable ASCII character. Others are dropped.
    std::string allowed;
    bool typing = false;
    // A form's own keys while this field takes the typing: Enter sends the form, Tab (+1) and
    // Shift+Tab (-1) go to another of its fields. Unset, they do what they do anywhere else.
    std::function<void()> onEnter;
    std::function<void(int step)> onTab;

    // Adds what was typed or pasted, keeping to the allowed characters and the length.
    void Type(std::string_view typed) {
        for (const char c : typed) {
            const bool printable = c >= 0x20 && c < 0x7f;
            const bool fits = allowed.empty() ? printable : allowed.find(c) != std::string::npos;
            if (fits && text.size() < maxLength) {
                text += c;
            }
        }
    }
    // Takes the last character away.
    void Erase() {
        if (!text.empty()) {
            text.pop_back();
        }
    }
};

} // namespace platform
