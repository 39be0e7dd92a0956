#pragma once

#include "render/Fonts.hpp"
#include "render/OnceLog.hpp"
#include "render/ScreenPlan.hpp"
#include "render/TextureCache.hpp"

#include <SDL2/SDL.h>

namespace app {

// Makes the textures of texts in the game's font, kept in the texture cache. Only on the
// renderer's thread: the font engine is not shared.
class TextMaker {
public:
    TextMaker(SDL_Renderer* sdl, TextureCache& textures, OnceLog& warnings, Fonts& fonts)
        : sdl_(sdl), textures_(textures), warnings_(warnings), fonts_(fonts) {}

    // The text's texture, counted as drawn in this frame; made when missing (counted as made
    // while drawing unless ahead). nullptr when it cannot be made.
    CachedTexture* Texture(const TextLook& look, bool ahead);

private:
    SDL_Renderer* sdl_;
    TextureCache& textures_;
    OnceLog& warnings_;
    Fonts& fonts_;
};

} // namespace app
