/*
 * Holds the parts of a frame target that do not depend on where the frame goes.
 */
#include "render/FrameTarget.hpp"

#include <algorithm>

namespace app {

float PixelScale(SDL_Renderer* sdl) {
    float sx = 1;
    float sy = 1;
    SDL_RenderGetScale(sdl, &sx, &sy);
    // The smaller axis wins, and the floor of 0.25 keeps sizes derived from the scale above zero.
    return std::max(std::min(sx, sy), 0.25f);
}

void FrameTarget::FocusRing(const SDL_FRect& around) {
    constexpr float gap = 4;
    // A box at x 100, 50 wide, gets an outer ring at x 92, 66 wide.
    constexpr float thick = 4;
    OnRing({around.x - gap - thick, around.y - gap - thick, around.w + 2 * (gap + thick),
            around.h + 2 * (gap + thick)},
           thick);
}

void FrameTarget::OnSprites(std::span<const std::string> sprites,
                            std::span<const SpritePiece> pieces) {
    for (const SpritePiece& piece : pieces) {
        // OnSprite is called directly, past the test in Sprite, so it is made here.
        if (Shows(piece)) {
            OnSprite(sprites[piece.sprite], piece.dst, piece.color, 0, piece.flipX);
        }
    }
}

} // namespace app
