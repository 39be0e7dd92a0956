/*
 * Groups quads by texture while keeping the picture the same as drawing them in order. Add
 * searches the batches in use from last to first, stops at one of the same texture or at an
 * overlap, and appends four vertices and six indices to the batch it settles on.
 */
#include "render/SpriteBatches.hpp"

#include <algorithm>

namespace app {
namespace {

bool OverlapsAny(const SpriteBatches::Batch& batch, const SDL_FRect& box) {
    if (!Overlap(batch.bounds, box)) {
        return false;
    }
    return std::any_of(batch.boxes.begin(), batch.boxes.end(),
                       [&](const SDL_FRect& other) { return Overlap(other, box); });
}

SDL_FRect Union(const SDL_FRect& a, const SDL_FRect& b) {
    const float x0 = std::min(a.x, b.x);
    const float y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

} // namespace

void SpriteBatches::Add(SDL_Texture* texture, const SDL_FRect& box, const SDL_FPoint (&corners)[4],
                        const SDL_FPoint (&uv)[4], SDL_Color colour) {
    Batch* into = nullptr;
    // Quads of textures A, B, A that lie apart give two batches; if the third overlaps the second,
    // the search stops at B and a third batch opens.
    for (std::size_t b = used_; b-- > 0;) {
        if (batches_[b].texture == texture) {
            into = &batches_[b];
            break;
        }
        if (OverlapsAny(batches_[b], box)) {
            break;
        }
    }
    if (into == nullptr) {
        if (used_ == batches_.size()) {
            batches_.emplace_back();
        }
        into = &batches_[used_++];
        // A slot reused after Clear still holds its old quads, so each list is emptied here.
        into->texture = texture;
        into->vertices.clear();
        into->indices.clear();
        into->boxes.clear();
        into->bounds = box;
    }
    // Indices count within the batch: its second quad starts at 4 and adds 4, 5, 6, 6, 5, 7.
    const int first = static_cast<int>(into->vertices.size());
    for (int i = 0; i < 4; ++i) {
        into->vertices.push_back({corners[i], colour, uv[i]});
    }
    // Split along the same diagonal as a single copy's triangle strip, so each pixel on it
    // falls to the same triangle's side as before.
    for (const int i : {0, 1, 2, 2, 1, 3}) {
        into->indices.push_back(first + i);
    }
    into->boxes.push_back(box);
    into->bounds = Union(into->bounds, box);
}

} // namespace app
