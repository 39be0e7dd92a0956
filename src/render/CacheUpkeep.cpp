/*
 * Deletes the leftover raster folder and then bounds the disk cache, on a background thread that
 * owns its copy of the path.
 */
#include "render/CacheUpkeep.hpp"

#include "diskcache/DiskCache.hpp"

#include <system_error>
#include <utility>

namespace app {

void RemoveOldRasterFolder(const std::filesystem::path& cacheDir) {
    // An empty path would leave the relative "rasters", and remove_all would delete that from the
    // working directory.
    if (cacheDir.empty()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(cacheDir / "rasters", ignored);
}

CacheUpkeep::CacheUpkeep(std::filesystem::path cacheDir) {
    if (!cacheDir.empty()) {
        thread_ = std::jthread([dir = std::move(cacheDir)] {
            RemoveOldRasterFolder(dir);
            KeepCacheInBounds(dir);
        });
    }
}

} // namespace app
