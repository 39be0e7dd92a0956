#pragma once

#include <filesystem>

namespace app {

// The folder holding the game's pictures: $RPS_ASSETS when set, else AssetsDirFor(ProgramDir()).
std::filesystem::path AssetsDir();

// For a program in programDir: its build folder reads the source tree's assets/; anywhere else
// it reads the installed copy beside it (games/ -> share/games/rps-duel/), present or not, so
// that an install never silently draws the pictures of the tree it was built from.
std::filesystem::path AssetsDirFor(const std::filesystem::path& programDir);

// The folder of the running program, as the system names it; empty when it cannot tell.
std::filesystem::path ProgramDir();

} // namespace app
