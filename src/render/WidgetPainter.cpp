/*
 * Paints a screen's widgets, the overlay and the notice through a FrameTarget, keeping no state
 * between calls. PaintWidgets takes the active objects in drawing order and hands each to
 * PaintWidget, which works out its opacity and rect, then paints image, button and text in that
 * order, so a caption lies over its own background. The overlay's Close button goes through the
 * same PaintButton as the widgets, so both react alike to hover, press and focus.
 */
#include "render/WidgetPainter.hpp"

namespace app {

using platform::Color;
using platform::Object;
using platform::Rect;

namespace {

constexpr float kPressedDrop = 3;

SDL_FRect ToSdl(Rect r) {
    return {r.x, r.y, r.w, r.h};
}

Color Lighter(Color c, float amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}

Color Darker(Color c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

// The states are tested in order of precedence: a button that is not interactable is greyed
// whatever the pointer does, and a press shows only while the pointer is still over the button.
// Greying averages the channels, so 0.9, 0.3, 0.3 becomes 0.5 throughout, at 0.55 of the alpha.
void PaintButton(FrameTarget& target, const std::string& sprite, Color color, bool interactable,
                 Rect rect, float alpha, bool hovered, bool pressed, bool focused) {
    Color c = color;
    if (!interactable) {
        const float grey = (c.r + c.g + c.b) / 3;
        c = {grey, grey, grey, c.a * 0.55f};
    } else if (pressed && hovered) {
        c = Darker(c, 0.72f);
        rect.y += kPressedDrop;
    } else if (hovered) {
        c = Lighter(c, 0.28f);
    }
    c.a *= alpha;
    const SDL_FRect dst = ToSdl(rect);
    // The plain fill stands in when there is no sprite or Sprite returns false, so the button
    // still shows.
    if (sprite.empty() || !target.Sprite(sprite, dst, c)) {
        target.Fill(dst, c);
    }
    // Uses the rect after any drop, so the ring sinks with a pressed button.
    if (focused) {
        target.FocusRing(dst);
    }
}

void PaintWidget(FrameTarget& target, const Object& object, const ButtonStates& buttons) {
    const float alpha = platform::GroupAlpha(object);
    if (alpha <= 0) {
        return;
    }
    Rect rect = CanvasRect(object);
    // A held-down button's caption and icons sink with it.
    for (const Object* o = object.parent(); o != nullptr; o = o->parent()) {
        // Starts at the parent because PaintButton lowers the button's own face. An ancestor
        // without a Button gives null, which would match pressed and hovered when both are null,
        // so it is ruled out before interactable is read.
        const auto* holder = o->GetComponent<platform::Button>();
        if (holder != nullptr && holder == buttons.pressed && holder == buttons.hovered &&
            holder->interactable) {
            rect.y += kPressedDrop;
            break;
        }
    }
    if (const auto* image = object.GetComponent<platform::Image>();
        image != nullptr && image->isActiveAndEnabled()) {
        Color c = image->color;
        c.a *= alpha;
        // Without a picture an image is a plain panel of its colour, such as a dimming veil.
        if (image->sprite.empty()) {
            target.Fill(ToSdl(rect), c);
        } else {
            target.Sprite(image->sprite, ToSdl(rect), c);
        }
    }
    if (const auto* button = object.GetComponent<platform::Button>();
        button != nullptr && button->isActiveAndEnabled()) {
        PaintButton(target, button->sprite, button->color, button->interactable, rect, alpha,
                    buttons.hovered == button, buttons.pressed == button,
                    buttons.focused == button);
    }
    if (const auto* text = object.GetComponent<platform::Text>();
        text != nullptr && text->isActiveAndEnabled() && !text->text.empty()) {
        Color c = text->color;
        c.a *= alpha;
        target.Text(text->text, text->fontSize, c, text->align, rect, text->outline);
    }
}

} // namespace

void PaintWidgets(FrameTarget& target, const platform::Engine& engine,
                  const ButtonStates& buttons) {
    // Later objects cover earlier ones, so the order decides what lies on top.
    for (const Object* object : WidgetDrawOrder(engine)) {
        if (object->activeInHierarchy()) {
            PaintWidget(target, *object, buttons);
        }
    }
}

void PaintOverlay(FrameTarget& target, const OverlayProvider& overlay, const OverlayLook& look) {
    // At 0.9 alpha a tenth of the screen beneath still shows through.
    target.Fill({0, 0, platform::kCanvasWidth, platform::kCanvasHeight},
                {0.02f, 0.02f, 0.04f, 0.9f});
    target.Text(overlay.OverlayTitle(), 56, {1, 1, 1, 1}, platform::TextAlign::Center,
                {0, 220, platform::kCanvasWidth, 160});
    PaintButton(target, "button", {0.85f, 0.25f, 0.25f, 1}, true, kOverlayCloseRect, 1,
                look.closeHovered, look.closePressed, look.closeFocused);
    // This caption is no child object of a button, so the drop that PaintWidget finds by walking
    // up the parents is applied here by hand, under the same condition as in PaintButton.
    Rect caption = kOverlayCloseRect;
    if (look.closePressed && look.closeHovered) {
        caption.y += kPressedDrop;
    }
    target.Text("Close", 32, {1, 1, 1, 1}, platform::TextAlign::Center, caption);
}

// The band is 84 high: the heading takes 6 to 42 below its top and the smaller text 44 to 74. Each
// colour's alpha is multiplied by the given one, so band and text fade together.
void PaintNotice(FrameTarget& target, const std::string& text, float alpha) {
    constexpr float kTop = platform::kCanvasHeight - 84;
    target.Fill({0, kTop, platform::kCanvasWidth, platform::kCanvasHeight - kTop},
                {0.55f, 0.08f, 0.08f, 0.96f * alpha});
    const auto split = text.find('\n');
    // With no line break split is npos, and substr then takes the whole text as the heading.
    target.Text(text.substr(0, split), 28, {1, 1, 1, alpha}, platform::TextAlign::Center,
                {16, kTop + 6, platform::kCanvasWidth - 32, 36});
    if (split != std::string::npos) {
        target.Text(text.substr(split + 1), 20, {1, 0.92f, 0.85f, alpha},
                    platform::TextAlign::Center, {16, kTop + 44, platform::kCanvasWidth - 32, 30});
    }
}

} // namespace app
