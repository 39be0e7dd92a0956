#pragma once

#include "render/RasterCache.hpp"

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace app {

// The first screen's pictures rasterised into the disk cache on a thread of their own, while the
// window's renderer is still being made, so that a first launch's first frame reads them as a
// later launch's does instead of rasterising them itself; then mapped and checked, so that the
// first frame makes their textures straight from memory. Which pictures, at which sizes, comes
// from the screen plan, learnt or shipped; a picture already on disk is not made again. Nothing
// to do for an empty cacheDir. Joined by Wait or when destroyed.
class FirstScreenArt {
public:
    // scale: the window's pixels per canvas unit, as the renderer will draw at.
    FirstScreenArt(const std::filesystem::path& assetsDir, const std::filesystem::path& cacheDir,
                   const std::string& scene, float scale);
    // Waits until every picture is on disk or could not be made.
    void Wait();
    // How many pictures it rasterised (read after Wait).
    int rasterised() const { return rasterised_; }
    // The pictures mapped, for the renderer to adopt (after Wait).
    std::vector<MappedRaster> TakeMapped() { return std::move(mapped_); }

private:
    void Make(const std::filesystem::path& assetsDir, const std::filesystem::path& cacheDir,
              const std::string& scene, float scale);

    int rasterised_ = 0;
    std::vector<MappedRaster> mapped_;
    std::jthread thread_;
};

} // namespace app
