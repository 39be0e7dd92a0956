#pragma once

// What the window, the renderer and the sound need of this game, gathered here so that none of
// them knows a game folder.

#include "program/CommandLine.hpp"
#include "render/Renderer.hpp"
#include "window/Window.hpp"

namespace app {

// The renderer's warm-up screen and the result screen's effects.
RendererHooks GameRendererHooks();

// Everything the window is handed: the input's, the renderer's and the mixer's names, the match
// sting and the pointer setting.
WindowHooks GameWindowHooks();

// The window's part of the command line, with this game's hooks.
WindowOptions WindowOptionsFor(const CommandLine& options);

} // namespace app
