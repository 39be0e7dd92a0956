/*
 * Keeps SDL textures in a map by string key, each with the frame it was last used in and its size
 * in bytes. Keep stamps an entry with the current frame and adds its bytes to a running total,
 * which Evict and ReleaseDrawnBefore lower as they destroy textures. Find only looks up and leaves
 * the frame stamp alone. Hold marks an entry so that Evict passes over it until ReleaseHolds
 * clears the marks.
 */
#include "render/TextureCache.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace app {
namespace {

// Beyond this many bytes of cached textures, the least recently drawn are let go (never those
// drawn in the current frame).
constexpr std::size_t kTextureBudgetBytes = std::size_t{32} << 20;

} // namespace

std::string SpriteKey(const std::string& sprite, int step) {
    return "svg\x1f" + sprite + "\x1f" + std::to_string(step);
}

// The separators keep neighbouring numbers apart: without them size 12 with align 1 and size 1
// with align 21 would both read 121. The prefix keeps a text from sharing a key with a sprite.
std::string TextKey(const TextLook& look) {
    return "txt\x1f" + look.text + "\x1f" + std::to_string(look.size) + "\x1f" +
           std::to_string(look.align) + "\x1f" + std::to_string(look.ink) + "\x1f" +
           std::to_string(look.outline);
}

// SDL frees a renderer's textures along with it, so the cache must be destroyed before its
// renderer.
TextureCache::~TextureCache() {
    for (auto& [key, cached] : textures_) {
        SDL_DestroyTexture(cached.texture);
    }
}

CachedTexture* TextureCache::Find(const std::string& key) {
    const auto it = textures_.find(key);
    return it != textures_.end() ? &it->second : nullptr;
}

CachedTexture* TextureCache::Keep(std::string key, SDL_Texture* texture, int width, int height,
                                  SDL_Rect ink) {
    if (ink.w <= 0 || ink.h <= 0) {
        ink = {0, 0, width, height};
    }
    // Four bytes a texel, counted on the ink rather than the raster: a 100 x 50 ink counts 20000
    // bytes however wide its raster is.
    CachedTexture cached{texture,
                         static_cast<float>(width),
                         static_cast<float>(height),
                         ink,
                         frame_,
                         static_cast<std::size_t>(ink.w) * static_cast<std::size_t>(ink.h) * 4};
    bytes_ += cached.bytes;
    // Map nodes do not move on a rehash, so the pointer stays good until its entry is erased.
    return &textures_.insert_or_assign(std::move(key), cached).first->second;
}

void TextureCache::Hold(const std::string& key) {
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.forNext = true;
    }
}

void TextureCache::ReleaseHolds() {
    for (auto& [key, cached] : textures_) {
        cached.forNext = false;
    }
}

void TextureCache::Evict() {
    if (bytes_ <= kTextureBudgetBytes) {
        return;
    }
    // Keys are collected first and erased afterwards, so the map is not changed while it is
    // walked.
    std::vector<std::pair<std::uint64_t, std::string>> byAge;
    for (const auto& [key, cached] : textures_) {
        if (cached.lastUsed < frame_ && !cached.forNext) {
            byAge.emplace_back(cached.lastUsed, key);
        }
    }
    // Oldest frame first; entries of the same frame go in key order.
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [unused, key] : byAge) {
        if (bytes_ <= kTextureBudgetBytes) {
            break;
        }
        auto it = textures_.find(key);
        bytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.texture);
        textures_.erase(it);
    }
}

// Looks neither at the budget nor at holds: with frame 10, a texture last used in 9 goes even if
// held, and one used in 10 stays.
void TextureCache::ReleaseDrawnBefore(std::uint64_t frame) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.lastUsed < frame) {
            bytes_ -= it->second.bytes;
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace app
