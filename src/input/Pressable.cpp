#include "input/Pressable.hpp"

namespace app {

bool IsPressable(const platform::Button& button) {
    const platform::Object& object = button.object();
    return !object.pendingDestroy() && button.isActiveAndEnabled() && button.interactable &&
           platform::GroupAlpha(object) > 0;
}

platform::Button* PressableButton(const platform::Engine& engine, std::string_view name) {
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

} // namespace app
