/*
 * Scales each step by the frame's elapsed time, so the speed does not depend on the frame rate.
 */
#include "frontend/Scrollz.hpp"

#include "platform/Engine.hpp"

namespace rps {

void Scrollz::OnFrame() {
    platform::Node& n = node();
    n.position = n.position + n.Up() * scrollSpeed * engine().deltaTime();
}

} // namespace rps
