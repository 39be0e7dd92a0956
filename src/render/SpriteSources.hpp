#pragma once

#include "render/OnceLog.hpp"

#include <filesystem>
#include <string>
#include <unordered_map>

namespace app {

// A picture's SVG as read from the assets, with the size it declares.
struct SvgSource {
    bool ok = false;
    std::string bytes;
    float width = 0;
    float height = 0;
};

// The size of a picture's raster at a size step.
void StepSize(const SvgSource& source, int step, int& width, int& height);
// The size step a picture drawn into a box of dstWidth x dstHeight canvas units takes, at
// `pixels` window pixels per canvas unit.
int StepFor(const SvgSource& source, float dstWidth, float dstHeight, float pixels);

// The pictures' SVGs, each read once when first drawn. A missing or damaged one is reported
// once and then not drawn.
class SpriteSources {
public:
    SpriteSources(std::filesystem::path assetsDir, OnceLog& warnings)
        : assetsDir_(std::move(assetsDir)), warnings_(warnings) {}

    // The picture named sprite (the file sprite + ".svg" in the assets).
    const SvgSource& Get(const std::string& sprite);

private:
    std::filesystem::path assetsDir_;
    OnceLog& warnings_;
    std::unordered_map<std::string, SvgSource> sources_;
};

} // namespace app
