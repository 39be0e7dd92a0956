/*
 * Finds the folder of the game's pictures from the environment, a file beside the running program
 * or a path relative to it, in that order, without checking that the folder exists.
 */
#include "render/Assets.hpp"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace app {

std::filesystem::path AssetsDir() {
    // A variable set to nothing counts as unset.
    if (const char* fromEnv = std::getenv("RPS_ASSETS"); fromEnv != nullptr && *fromEnv != 0) {
        return fromEnv;
    }
    return AssetsDirFor(ProgramDir());
}

std::filesystem::path AssetsDirFor(const std::filesystem::path& programDir) {
    if (programDir.empty()) {
        return RPS_INSTALLED_ASSETS;
    }
    std::ifstream named(programDir / kBuildTreeAssetsFile);
    if (std::string folder; named && std::getline(named, folder) && !folder.empty()) {
        return folder;
    }
    // The path is tidied as text alone, so a folder that is not there still gives a readable name.
    return (programDir / RPS_ASSETS_FROM_PROGRAM).lexically_normal();
}

std::filesystem::path ProgramDir() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : program.parent_path();
}

} // namespace app
