#pragma once

#include <filesystem>
#include <string>
#include <thread>

namespace app {

// The first screen's pictures rasterised into the disk cache on a thread of their own, while the
// window's renderer is still being made, so that a first launch's first frame reads them as a
// later launch's does instead of rasterising them itself. Which pictures, at which sizes, comes
// from the screen plan, learnt or shipped; a picture already on disk is left alone. Nothing to
// do for an empty cacheDir. Joined by Wait or when destroyed.
class FirstScreenArt {
public:
    // scale: the window's pixels per canvas unit, as the renderer will draw at.
    FirstScreenArt(const std::filesystem::path& assetsDir, const std::filesystem::path& cacheDir,
                   const std::string& scene, float scale);
    // Waits until every picture is on disk or could not be made.
    void Wait();
    // How many pictures it rasterised (read after Wait).
    int rasterised() const { return rasterised_; }

private:
    void Make(const std::filesystem::path& assetsDir, const std::filesystem::path& cacheDir,
              const std::string& scene, float scale);

    int rasterised_ = 0;
    std::jthread thread_;
};

} // namespace app
