#pragma once

#include "platform/Component.hpp"
#include "platform/Math.hpp"

#include <functional>
#include <string>

namespace platform {

// Picture names are asset names: "hand_rock" draws assets/hand_rock.svg.
using Sprite = std::string;

enum class TextAlign { Left, Center, Right };

// A line or block of text drawn in its object's box.
class Text : public Component {
public:
    std::string text;
    Color color;
    float fontSize = 36;
    TextAlign align = TextAlign::Center;
    // A ring drawn around the letters, so a dark text still reads on a busy picture; its alpha
    // is multiplied by the text's own. Fully transparent: none.
    Color outline{0, 0, 0, 0};
};

// A picture drawn in its object's box, tinted by its colour.
class Image : public Component {
public:
    Sprite sprite;
    Color color;
};

// Widgets under this object are drawn with one shared opacity.
class WidgetGroup : public Component {
public:
    float alpha = 1;
    // Groups with a higher order are drawn over the rest and take the pointer first, whatever
    // the creation order (a splash kept across loads must lie over the next scene).
    int sortOrder = 0;
};

// The product of the WidgetGroup alphas of the object and its ancestors.
float GroupAlpha(const Object& object);

// A pressable control. Presses arrive through Engine::Click and are handled in the next frame;
// the command gets the wired argument, or the one the press brings.
class Button : public Component {
public:
    std::function<void(const std::string& argument)> onClick;
    std::string argument;
    // What the button calls, for people reading dumps: "TurnHandler.Turn1(3)".
    std::string command;
    bool interactable = true;
    // Background picture and tint; the caption is a Text on a child object.
    Sprite sprite = "button";
    Color color{0.16f, 0.45f, 0.85f, 1};
};

// A picture standing in the scene at its object's node, drawn through the main camera. Width and
// height are in scene units; higher orders are drawn over lower ones.
class SpriteRenderer : public Component {
public:
    Sprite sprite;
    Color color;
    float width = 1;
    float height = 1;
    int order = 0;
    // Drawn mirrored left to right, so one picture serves two bodies facing each other.
    bool flipX = false;
};

} // namespace platform
