#pragma once

#include <filesystem>
#include <thread>

namespace app {

// Removes the folder under cacheDir that older builds kept their rasters in (tens of MiB that
// nothing reads any more); errors are ignored, as the next launch tries again.
void RemoveOldRasterFolder(const std::filesystem::path& cacheDir);

// RemoveOldRasterFolder, then KeepCacheInBounds, on a thread of its own, beside the first frame
// rather than before it: a folder of many files takes a while to go through. Joined when
// destroyed. Nothing to do for an empty cacheDir.
class CacheUpkeep {
public:
    explicit CacheUpkeep(std::filesystem::path cacheDir);

private:
    std::jthread thread_;
};

} // namespace app
