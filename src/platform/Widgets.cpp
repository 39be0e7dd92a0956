/*
 * Multiplies group alphas from the object itself up to its root, so 0.5 inside 0.5 gives 0.25.
 */
#include "platform/Widgets.hpp"

#include "platform/Object.hpp"

#include <algorithm>

namespace platform {

float GroupAlpha(const Object& object) {
    float alpha = 1;
    for (const Object* o = &object; o != nullptr; o = o->parent()) {
        if (const auto* group = o->widgetGroup()) {
            alpha *= group->alpha;
        }
    }
    return std::clamp(alpha, 0.0f, 1.0f);
}

} // namespace platform
