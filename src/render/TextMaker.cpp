/*
 * Turns a text's look into a texture, made once and then found in the cache by its key. On a miss
 * the font is set up, the text rendered to a surface, uploaded and handed to the cache; a failure
 * returns null and caches nothing, so the next call tries again.
 */
#include "render/TextMaker.hpp"

#include "platform/StartupTimes.hpp"
#include "platform/Widgets.hpp"

namespace app {

CachedTexture* TextMaker::Texture(const TextLook& look, bool ahead) {
    std::string key = TextKey(look);
    if (CachedTexture* cached = textures_.Find(key)) {
        // A hit must be stamped with the current frame, so that the cache sees the text as still
        // in use.
        cached->lastUsed = textures_.frame();
        return cached;
    }
    const platform::startup::Span timed("texts to textures");
    TTF_Font* font = fonts_.At(look.size);
    if (font == nullptr) {
        return nullptr;
    }
    const auto align = static_cast<platform::TextAlign>(look.align);
    TTF_SetFontWrappedAlign(font, align == platform::TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == platform::TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_CENTER);
    TTF_SetFontOutline(font, look.outline);
    // The ink is packed as red, green, blue from the high byte down: 0xFF8000 gives 255, 128, 0.
    // The casts keep the low eight bits.
    const SDL_Color ink{static_cast<Uint8>(look.ink >> 16), static_cast<Uint8>(look.ink >> 8),
                        static_cast<Uint8>(look.ink), 255};
    // A wrap length of 0 breaks lines only at "\n".
    SDL_Surface* surface = nullptr;
    {
        const platform::startup::Span rendered("texts rendered by SDL_ttf");
        surface = TTF_RenderUTF8_Blended_Wrapped(font, look.text.c_str(), ink, 0);
    }
    // The outline is a setting of the font itself and would carry over to whatever next uses it.
    TTF_SetFontOutline(font, 0);
    SDL_Texture* texture =
        surface != nullptr ? SDL_CreateTextureFromSurface(sdl_, surface) : nullptr;
    SDL_FreeSurface(surface);
    // Catches a failed rendering as well as a failed upload, since no surface also leaves the
    // texture null.
    if (texture == nullptr) {
        warnings_.Warn("text:" + look.text.substr(0, 32),
                       std::string("could not draw text (") + SDL_GetError() + ")");
        return nullptr;
    }
    int w = 0;
    int h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (!ahead) {
        textures_.CountMadeWhileDrawing();
    }
    return textures_.Keep(std::move(key), texture, w, h);
}

} // namespace app
