/*
 * Makes three choices over a list of buttons in draw order: a step round the list, the cheapest
 * button in one direction, and the main button after a change. Nothing is remembered between
 * calls. The result is one of the pointers passed in, or nullptr when nothing fits, which callers
 * must test.
 */
#include "input/Focus.hpp"

#include "look/Layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace app {

using platform::Button;

namespace {

struct Point {
    float x = 0;
    float y = 0;
};

Point Centre(const Button& button) {
    const platform::Rect r = CanvasRect(button.object());
    return {r.x + r.w / 2, r.y + r.h / 2};
}

} // namespace

Button* StepFocus(const std::vector<Button*>& buttons, const Button* from, int by) {
    if (buttons.empty()) {
        return nullptr;
    }
    const auto at = std::find(buttons.begin(), buttons.end(), from);
    const auto count = static_cast<std::ptrdiff_t>(buttons.size());
    std::ptrdiff_t next = by > 0 ? 0 : count - 1;
    if (at != buttons.end()) {
        // In C++ % keeps the sign, so count is added before the last one: from index 0 of 3 with
        // by -1, (0 - 1 + 3) % 3 gives 2.
        next = ((at - buttons.begin()) + by % count + count) % count;
    }
    return buttons[static_cast<std::size_t>(next)];
}

Button* NearestToward(const std::vector<Button*>& buttons, const Button& from,
                      Direction direction) {
    const Point start = Centre(from);
    const float dx = direction == Direction::Left    ? -1.0f
                     : direction == Direction::Right ? 1.0f
                                                     : 0;
    const float dy = direction == Direction::Up ? -1.0f : direction == Direction::Down ? 1.0f : 0;
    Button* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (Button* candidate : buttons) {
        if (candidate == &from) {
            continue;
        }
        const Point to = Centre(*candidate);
        const float along = (to.x - start.x) * dx + (to.y - start.y) * dy;
        const float across = std::abs((to.x - start.x) * dy - (to.y - start.y) * dx);
        // Buttons behind, level with or at most one pixel ahead of the start do not lie that way.
        if (along <= 1) {
            continue;
        }
        // Staying in line matters more than being close, so a button straight ahead beats a
        // nearer one off to the side.
        const float cost = along + 2 * across;
        // Going right, a button 100 ahead in line costs 100, while one 60 ahead and 30 aside costs
        // 60 + 2 * 30 = 120 and loses. On a tie the earlier in draw order stays.
        if (cost < bestCost) {
            bestCost = cost;
            best = candidate;
        }
    }
    return best;
}

Button* PrimaryFocus(const std::vector<Button*>& buttons,
                     const std::function<bool(const Button*)>& isNew) {
    Button* primary = nullptr;
    for (Button* b : buttons) {
        // A new primary button replaces any choice, an old one only another old one, so the last
        // new one wins, or else the last of all.
        if (b->primary && (primary == nullptr || isNew(b) || !isNew(primary))) {
            primary = b;
        }
    }
    return primary;
}

} // namespace app
