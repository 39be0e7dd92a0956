#include "render/Assets.hpp"

#include <cstdlib>
#include <system_error>

namespace app {

namespace {

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    const bool same = std::filesystem::equivalent(a, b, ec);
    return ec ? a.lexically_normal() == b.lexically_normal() : same;
}

} // namespace

std::filesystem::path AssetsDir() {
    if (const char* fromEnv = std::getenv("RPS_ASSETS"); fromEnv != nullptr && *fromEnv != 0) {
        return fromEnv;
    }
    return AssetsDirFor(ProgramDir());
}

std::filesystem::path AssetsDirFor(const std::filesystem::path& programDir) {
    if (programDir.empty() || SameFolder(programDir, RPS_BUILD_DIR)) {
        return RPS_SOURCE_ASSETS;
    }
    return (programDir / RPS_ASSETS_FROM_PROGRAM).lexically_normal();
}

std::filesystem::path ProgramDir() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : program.parent_path();
}

} // namespace app
