#include "app/Assets.hpp"

#include <cstdlib>
#include <system_error>

namespace app {

std::filesystem::path AssetsDir() {
    if (const char* fromEnv = std::getenv("RPS_ASSETS"); fromEnv != nullptr && *fromEnv != 0) {
        return fromEnv;
    }
    std::error_code ignored;
    // An installed game prefers its own copy; a build run from the tree finds the sources'.
    if (std::filesystem::is_directory(RPS_INSTALLED_ASSETS, ignored)) {
        return RPS_INSTALLED_ASSETS;
    }
    return RPS_SOURCE_ASSETS;
}

} // namespace app
