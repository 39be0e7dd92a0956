#pragma once

#include <SDL2/SDL.h>
#include <string>

namespace platform {
class Log;
}

namespace app {

// The screenshot's canvas: B, G, R, A bytes in memory, as the renderer keeps its targets.
inline constexpr Uint32 kCanvasFormat = SDL_PIXELFORMAT_BGRA32;

// Writes what the renderer's target holds, the whole canvas, to file as PNG; false after one
// line on the log when it cannot.
bool SaveCanvas(SDL_Renderer* renderer, const std::string& file, platform::Log& log);

} // namespace app
