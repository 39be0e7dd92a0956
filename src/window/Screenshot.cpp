#include "window/Screenshot.hpp"

#include "platform/Log.hpp"
#include "platform/Widgets.hpp"
#include "render/Png.hpp"
#include "window/FirstFrame.hpp"
#include "window/SdlHandles.hpp"

#include <algorithm>
#include <cstddef>

namespace app {

namespace {

constexpr int kReadBackRows = 90;

} // namespace

bool SaveCanvas(SDL_Renderer* renderer, const std::string& file, platform::Log& log) {
    // Read back in the canvas's own layout: the renderer then only copies the rows, where
    // asking for another would convert every pixel; the PNG writer takes them as they are.
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(platform::kCanvasWidth),
                                                   static_cast<int>(platform::kCanvasHeight), 32,
                                                   kCanvasFormat));
    if (!shot) {
        log.Line("cannot write screenshot " + file + " (" + SDL_GetError() + ")");
        return false;
    }
    // In bands: the renderer reads each into a buffer of its own before copying it out, and a
    // whole canvas of that would be megabytes more at the launch's peak.
    for (int top = 0; top < shot->h; top += kReadBackRows) {
        const SDL_Rect band{0, top, shot->w, std::min(kReadBackRows, shot->h - top)};
        if (SDL_RenderReadPixels(renderer, &band, kCanvasFormat,
                                 static_cast<Uint8*>(shot->pixels) +
                                     static_cast<std::ptrdiff_t>(top) * shot->pitch,
                                 shot->pitch) != 0) {
            log.Line("cannot write screenshot " + file + " (" + SDL_GetError() + ")");
            return false;
        }
    }
    ReportFirstFrame();
    if (!SavePngFast(*shot, file)) {
        log.Line("cannot write screenshot " + file + " (" + SDL_GetError() + ")");
        return false;
    }
    return true;
}

} // namespace app
