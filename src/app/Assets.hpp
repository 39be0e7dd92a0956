#pragma once

#include <filesystem>

namespace app {

// The folder holding the game's pictures: $RPS_ASSETS when set, else the installed folder when it
// exists, else the source tree's assets/.
std::filesystem::path AssetsDir();

} // namespace app
