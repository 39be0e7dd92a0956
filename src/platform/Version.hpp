#pragma once

namespace app {

// The game's version, as the build gives it.
const char* Version();

} // namespace app
