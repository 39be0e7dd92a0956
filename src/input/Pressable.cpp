#include "input/Pressable.hpp"

#include "look/Layout.hpp"

#include <algorithm>

namespace app {

using platform::Button;
using platform::Engine;
using platform::Object;
using platform::Rect;

bool IsPressable(const Button& button) {
    const platform::Object& object = button.object();
    return !object.pendingDestroy() && button.isActiveAndEnabled() && button.interactable &&
           platform::GroupAlpha(object) > 0;
}

Button* PressableButton(const Engine& engine, std::string_view name) {
    for (platform::Object* o : engine.Objects()) {
        if (o->name() != name) {
            continue;
        }
        if (auto* button = o->GetComponent<platform::Button>();
            button != nullptr && IsPressable(*button)) {
            return button;
        }
    }
    return nullptr;
}

void PressableButtonsInto(const Engine& engine, std::vector<LayeredButton>& layered,
                          std::vector<Button*>& buttons, bool reachable) {
    // WidgetDrawOrder's order kept to the buttons: the layer first, then the objects' creation
    // order, which orders them as the full stable sort of every widget does, without the layer
    // of every text and picture each frame. Each object counts with its first live button only.
    // This runs every frame: IsPressable's opacity, WidgetLayer and ShownModalOf come from one walk
    // up the parents, and the cheap tests go first.
    layered.clear();
    bool ordered = true;
    for (Button* button : engine.buttons()) {
        // Hidden buttons (a question not asked, a pause not taken) are the most: that test first.
        if (!button->isActiveAndEnabled()) {
            continue;
        }
        const Object& object = button->object();
        if (object.button() != button || !object.rect || !button->interactable ||
            object.pendingDestroy()) {
            continue;
        }
        float alpha = 1;
        int layer = 0;
        const platform::WidgetGroup* modal = nullptr;
        for (const Object* o = &object; o != nullptr; o = o->parent()) {
            if (const auto* group = o->widgetGroup()) {
                alpha *= group->alpha;
                layer = std::max(layer, group->sortOrder);
                if (modal == nullptr && group->modal && group->isActiveAndEnabled()) {
                    modal = group;
                }
            }
        }
        if (!(std::clamp(alpha, 0.0f, 1.0f) > 0)) {
            continue;
        }
        // Mostly in order already (the engine lists buttons as they were added): then the sort
        // has nothing to do.
        ordered =
            ordered &&
            (layered.empty() || layered.back().layer < layer ||
             (layered.back().layer == layer && layered.back().created < object.creationIndex()));
        layered.push_back({layer, object.creationIndex(), button, modal});
    }
    if (!ordered) {
        std::sort(layered.begin(), layered.end(),
                  [](const LayeredButton& a, const LayeredButton& b) {
                      return a.layer != b.layer ? a.layer < b.layer : a.created < b.created;
                  });
    }
    // While modal groups are shown, only the topmost one's buttons: it is drawn last.
    const platform::WidgetGroup* top = nullptr;
    if (reachable) {
        for (const LayeredButton& entry : layered) {
            top = entry.modal != nullptr ? entry.modal : top;
        }
    }
    buttons.clear();
    for (const LayeredButton& entry : layered) {
        if (top == nullptr || entry.modal == top) {
            buttons.push_back(entry.button);
        }
    }
}

std::vector<Button*> PressableButtons(const Engine& engine) {
    std::vector<LayeredButton> layered;
    std::vector<Button*> buttons;
    PressableButtonsInto(engine, layered, buttons);
    return buttons;
}

std::vector<Button*> ReachableButtons(const Engine& engine) {
    std::vector<LayeredButton> layered;
    std::vector<Button*> buttons;
    PressableButtonsInto(engine, layered, buttons, true);
    return buttons;
}

const platform::WidgetGroup* ShownModalOf(const Object& object) {
    for (const Object* o = &object; o != nullptr; o = o->parent()) {
        const auto* group = o->widgetGroup();
        if (group != nullptr && group->modal && group->isActiveAndEnabled()) {
            return group;
        }
    }
    return nullptr;
}

const platform::WidgetGroup* TopModal(const std::vector<Button*>& pressable) {
    const platform::WidgetGroup* top = nullptr;
    for (const Button* button : pressable) {
        if (const auto* group = ShownModalOf(button->object())) {
            top = group; // draw order: the later one lies on top
        }
    }
    return top;
}

bool ReachableByName(const Engine& engine, const Button& button) {
    const platform::WidgetGroup* top = TopModal(PressableButtons(engine));
    return top == nullptr || ShownModalOf(button.object()) == top;
}

Button* SoleModalButton(const Engine& engine) {
    const std::vector<Button*> pressable = PressableButtons(engine);
    if (TopModal(pressable) == nullptr) {
        return nullptr;
    }
    const std::vector<Button*> reachable = ReachableButtons(engine);
    return reachable.size() == 1 ? reachable.front() : nullptr;
}

bool Inside(Rect r, float x, float y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

Button* TopButtonAt(const std::vector<Button*>& buttons, float x, float y) {
    // Later objects are drawn over earlier ones, so they take the pointer first.
    // Reverse iterators rather than a reversed view: clang with GCC 12's library, as the fuzz
    // build has it, cannot compile the view over a const vector.
    const auto top = std::find_if(buttons.rbegin(), buttons.rend(), [x, y](const Button* b) {
        return Inside(CanvasRect(b->object()), x, y);
    });
    return top != buttons.rend() ? *top : nullptr;
}

} // namespace app
