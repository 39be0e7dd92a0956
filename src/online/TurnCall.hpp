#pragma once

#include "platform/Engine.hpp"

#include <cstdint>

namespace online {

// Tells when an online turn waits for this player's hand: once for each turn screen, so that a
// player away from the window can be called back while the other one waits.
class TurnCall {
public:
    // True on the first frame asked about of each online turn screen.
    bool Update(const platform::Engine& engine);

private:
    std::uint64_t called_ = 0;
};

} // namespace online
