/*
 * Gives the window its icon, taking the raster from the disk cache when it can and otherwise
 * making it from the SVG and storing it. The SVG's text is read in either case, because the cache
 * is looked up by it.
 */
#include "window/Icon.hpp"

#include "platform/Log.hpp"
#include "render/Assets.hpp"
#include "render/RasterCache.hpp"
#include "window/SdlHandles.hpp"

#include <SDL2/SDL_image.h>
#include <fstream>
#include <iterator>
#include <string>

namespace app {

void SetIcon(SDL_Window* window, platform::Log& log) {
    constexpr int kIconSide = 64;
    const std::string file = (AssetsDir() / "icon.svg").string();
    std::string svg;
    if (std::ifstream in(file, std::ios::binary); in) {
        svg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Kept with the other art, so a later launch does not rasterise it again.
    const RasterCache disk(DefaultCacheDir());
    RasterPart part;
    SurfacePtr icon(svg.empty() ? nullptr : disk.Load(svg, kIconSide, kIconSide, part));
    // Kept whole: the window wants the icon's full square.
    if (icon && (part.ink.w != kIconSide || part.ink.h != kIconSide)) {
        // Dropping a picture whose ink is not the full 64 by 64 sends it through the rasterising
        // below.
        icon.reset();
    }
    if (!icon && !svg.empty()) {
        // The stream reads svg's own bytes without copying them, so svg has to outlive it.
        SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
        icon.reset(IMG_LoadSizedSVG_RW(rw, kIconSide, kIconSide));
        SDL_RWclose(rw);
        if (icon) {
            disk.Store(svg, *icon);
        }
    }
    if (!icon) {
        log.Line((svg.empty() ? "missing picture " + file + " (cannot open it)"
                              : "damaged picture " + file + " (" + SDL_GetError() + ")") +
                 "; the window has no icon");
        return;
    }
    // SDL makes its own copy of the surface, so icon may free it on return.
    SDL_SetWindowIcon(window, icon.get());
}

} // namespace app
