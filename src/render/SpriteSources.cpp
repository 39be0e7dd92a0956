/*
 * Reads SVG files by sprite name and turns sizes into raster steps. Get fills one map entry per
 * name and keeps it even after a failure, with ok false, so a bad file is not opened again.
 * StepFor chooses a step from the size on screen, and StepSize turns a step back into pixels.
 */
#include "render/SpriteSources.hpp"

#include "platform/StartupTimes.hpp"
#include "render/ScreenPlan.hpp"
#include "render/SvgSize.hpp"

#include <SDL2/SDL_image.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace app {

// Step 0 is the source's own size, and every kRasterStepsPerOctave steps double it; negative steps
// shrink it, down to one pixel a side.
void StepSize(const SvgSource& source, int step, int& width, int& height) {
    const float scale = std::exp2(static_cast<float>(step) / kRasterStepsPerOctave);
    width = std::max(1, static_cast<int>(std::lround(source.width * scale)));
    height = std::max(1, static_cast<int>(std::lround(source.height * scale)));
}

int StepFor(const SvgSource& source, float dstWidth, float dstHeight, float pixels) {
    // The larger ratio wins, so the raster fills the box both ways: a 100 x 50 source in a 150 x
    // 100 box at one pixel per unit gives 1.5 and 2, so 2. Sizes must be above zero, as the
    // logarithm below has no finite value otherwise.
    const float wanted =
        std::max(dstWidth * pixels / source.width, dstHeight * pixels / source.height);
    const float step = std::ceil(std::log2(wanted) * kRasterStepsPerOctave);
    return static_cast<int>(step);
}

const SvgSource& SpriteSources::Get(const std::string& sprite) {
    // References into an unordered_map outlive later insertions, so callers may hold the result
    // while other sprites load.
    auto [it, inserted] = sources_.try_emplace(sprite);
    SvgSource& source = it->second;
    if (!inserted) {
        return source;
    }
    const platform::startup::Span timed("pictures' SVG files read");
    const std::filesystem::path file = assetsDir_ / (sprite + ".svg");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        warnings_.Warn("sprite:" + sprite,
                       "missing picture " + file.string() + " (cannot open it); it is not drawn");
        return source;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    source.bytes = bytes.str();
    // Read from the file's own attributes: rasterising a picture only to learn its size cost
    // more than all the rest of start-up.
    if (SvgDeclaredSize(source.bytes, source.width, source.height)) {
        source.ok = true;
        return source;
    }
    // The stream reads straight from source.bytes without copying, so they must stay unchanged
    // until it is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(source.bytes.data(), static_cast<int>(source.bytes.size()));
    SDL_Surface* natural = IMG_LoadSizedSVG_RW(rw, 0, 0);
    SDL_RWclose(rw);
    if (natural == nullptr || natural->w <= 0 || natural->h <= 0) {
        warnings_.Warn("sprite:" + sprite, "damaged picture " + file.string() + " (" +
                                               IMG_GetError() + "); it is not drawn");
        SDL_FreeSurface(natural);
        return source;
    }
    source.width = static_cast<float>(natural->w);
    source.height = static_cast<float>(natural->h);
    source.ok = true;
    SDL_FreeSurface(natural);
    return source;
}

} // namespace app
