/*
 * Works through the screen plan's pictures for one scene on a background thread: each is sized
 * from its source, rasterised into the disk cache if absent, then mapped. The results gather in
 * rasterised_ and mapped_ without a lock, so they may be read only once Wait has joined the
 * thread.
 */
#include "render/FirstScreenArt.hpp"

#include "platform/Log.hpp"
#include "platform/StartupTimes.hpp"
#include "render/OnceLog.hpp"
#include "render/PictureMaker.hpp"
#include "render/RasterCache.hpp"
#include "render/ScreenPlan.hpp"
#include "render/SpriteSources.hpp"

#include <system_error>

namespace app {
namespace {

// The renderer meets the same files and tells of their faults itself.
class QuietLog : public platform::Log {
public:
    void Line(std::string_view /*line*/) override {}
};

} // namespace

FirstScreenArt::FirstScreenArt(const std::filesystem::path& assetsDir,
                               const std::filesystem::path& cacheDir, const std::string& scene,
                               float scale) {
    if (cacheDir.empty()) {
        return;
    }
    try {
        // The arguments are captured by value because the thread outlives the constructor's
        // references. thread_ is the last member, so the fields Make writes exist before it starts
        // and are destroyed only after it is joined.
        thread_ = std::jthread(
            [this, assetsDir, cacheDir, scene, scale] { Make(assetsDir, cacheDir, scene, scale); });
    } catch (const std::system_error&) {
        // No thread to spare: the first frame rasterises its pictures itself.
    }
}

void FirstScreenArt::Wait() {
    // A thread that never started, or was already joined, is not joinable, and join would throw on
    // it; the check makes repeated calls harmless.
    if (thread_.joinable()) {
        thread_.join();
    }
}

void FirstScreenArt::Make(const std::filesystem::path& assetsDir,
                          const std::filesystem::path& cacheDir, const std::string& scene,
                          float scale) {
    const platform::startup::Span timed("first screen's art made ready");
    ScreenPlan plan;
    plan.Load(DiskCache(cacheDir), assetsDir / kShippedPlan, scale);
    const ScreenPlan::Art* art = plan.ArtOf(scene);
    // A scene the plan does not list leaves nothing to prepare.
    if (art == nullptr) {
        return;
    }
    QuietLog quiet;
    OnceLog warnings(quiet);
    SpriteSources sources(assetsDir, warnings);
    const RasterCache disk(cacheDir);
    for (const auto& [sprite, step] : *art) {
        const SvgSource& source = sources.Get(sprite);
        // The size stays 0 x 0 for a source that did not load; such a picture is skipped below and
        // the rest go on.
        int w = 0;
        int h = 0;
        if (source.ok) {
            StepSize(source, step, w, h);
        }
        if (!source.ok || !PictureMaker::Fits(w, h)) {
            continue;
        }
        if (!disk.Has(source.bytes, w, h)) {
            const platform::startup::Span rasterising("first screen's art rasterised");
            if (PictureMaker::RasteriseIntoCache(disk, source.bytes, w, h, RPS_TRIM_ART != 0)) {
                ++rasterised_;
            }
        }
        const platform::startup::Span mapping("first screen's art mapped");
        // This also runs for a picture just rasterised; one that cannot be mapped is simply left
        // out of mapped_.
        if (auto mapped = disk.MapAhead(source.bytes, w, h)) {
            mapped_.push_back(std::move(*mapped));
        }
    }
}

} // namespace app
