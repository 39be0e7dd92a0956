#pragma once

#include <filesystem>

namespace app {

// The file CMake writes beside the programs it builds, naming the source tree's assets folder.
// Nothing installs it, so only a program run from its build folder finds it; no path of the
// build is compiled into the program.
inline constexpr const char* kBuildTreeAssetsFile = "rps-duel.assets";

// The folder holding the game's pictures: $RPS_ASSETS when set, else AssetsDirFor(ProgramDir()).
std::filesystem::path AssetsDir();

// For a program in programDir: beside a kBuildTreeAssetsFile (its build folder), the folder that
// file names; anywhere else the installed copy beside it (games/ -> share/games/rps-duel/),
// present or not, so that an install never silently draws the pictures of the tree it was built
// from. programDir empty (the system cannot tell where the program is): the installed copy under
// the prefix it was configured for.
std::filesystem::path AssetsDirFor(const std::filesystem::path& programDir);

// The folder of the running program, as the system names it; empty when it cannot tell.
std::filesystem::path ProgramDir();

} // namespace app
