/*
 * Places widgets on the canvas and ranks them for drawing. Both walks climb from an object through
 * its parents: one sums node offsets into the rect, the other keeps the highest group order as the
 * layer.
 */
#include "look/Layout.hpp"

#include <algorithm>
#include <utility>

namespace app {

using platform::Object;
using platform::Rect;

Rect CanvasRect(const Object& object) {
    Rect r = object.rect.value_or(Rect{});
    for (const Object* o = &object; o != nullptr; o = o->parent()) {
        r.x += o->node.position.x;
        // Node y grows upward but canvas y downward: a node at y 30 lifts the rect by 30.
        r.y -= o->node.position.y;
    }
    return r;
}

int WidgetLayer(const Object& object) {
    // Starting at 0, a negative sortOrder cannot sink a widget below those without a group.
    int highest = 0;
    for (const Object* o = &object; o != nullptr; o = o->parent()) {
        if (const auto* group = o->widgetGroup()) {
            highest = std::max(highest, group->sortOrder);
        }
    }
    return highest;
}

std::vector<platform::Object*> WidgetDrawOrder(const platform::Engine& engine) {
    std::vector<std::pair<int, platform::Object*>> layered;
    for (platform::Object* object : engine.Objects()) {
        if (object->rect) {
            layered.emplace_back(WidgetLayer(*object), object);
        }
    }
    // Stable, so widgets of one layer keep the order Objects() gave them.
    std::stable_sort(layered.begin(), layered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<platform::Object*> order;
    order.reserve(layered.size());
    for (const auto& [unused, object] : layered) {
        order.push_back(object);
    }
    return order;
}

} // namespace app
