#pragma once

#include <SDL2/SDL.h>
#include <cstddef>
#include <span>
#include <vector>

namespace app {

// Textured quads gathered into as few draws as show the same as drawing them one by one in
// their order: a quad joins the latest batch of its texture unless a quad of a batch after that
// one overlaps it (then it would be painted under a piece it was drawn over), else it starts a
// batch of its own at the end. Quads that only share an edge do not overlap.
class SpriteBatches {
public:
    struct Batch {
        SDL_Texture* texture = nullptr;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        // The quads' boxes, and the box round them all.
        std::vector<SDL_FRect> boxes;
        SDL_FRect bounds{};
    };

    // Forgets the quads, keeping the memory for the next ones.
    void Clear() { used_ = 0; }
    // A quad of texture over box, its corners at the four points (top left, top right, bottom
    // left, bottom right) with those texture coordinates, in colour.
    void Add(SDL_Texture* texture, const SDL_FRect& box, const SDL_FPoint (&corners)[4],
             const SDL_FPoint (&uv)[4], SDL_Color colour);
    std::span<const Batch> batches() const { return {batches_.data(), used_}; }

private:
    std::vector<Batch> batches_;
    std::size_t used_ = 0;
};

// Whether the insides of two boxes meet.
inline bool Overlap(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

} // namespace app
