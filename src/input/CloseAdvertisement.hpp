#pragma once

#include "platform/Engine.hpp"

namespace app {

// Closes the test advertisement if one is showing, as its Close control does; false when none
// is up.
bool CloseAdvertisement(platform::Engine& engine);

} // namespace app
