#pragma once

#include <SDL2/SDL.h>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace app {

// The per-user cache folder of the XDG layout for this game ($XDG_CACHE_HOME/rps-duel, else
// ~/.cache/rps-duel); empty when neither is known, and then nothing is cached on disk.
std::filesystem::path DefaultCacheDir();

// A 64-bit fingerprint of some bytes (FNV-1a), for naming cache entries by their source.
std::uint64_t Fingerprint(std::span<const std::uint8_t> bytes, std::uint64_t seed = 0);

// Pictures already rasterised, kept on disk between runs so a later launch rasterises nothing.
// An entry is named by the picture file's content, the raster's size and the program's version,
// so an edited picture or a new build never meets an old entry; an entry that is damaged (cut
// short, wrong size, checksum off) is ignored, and the caller's Store rewrites it.
class RasterCache {
public:
    // folder empty: a cache that holds nothing. The folder is made on the first store.
    explicit RasterCache(std::filesystem::path folder);

    // A new ARGB8888 surface for the entry, or nullptr when there is none or it is damaged.
    SDL_Surface* Load(std::string_view source, int width, int height) const;
    // Keeps the surface's pixels under the entry; a failure only means the next run rasterises
    // again, so it is not reported.
    void Store(std::string_view source, const SDL_Surface& surface) const;

    // Where an entry lives; for tests.
    std::filesystem::path EntryPath(std::string_view source, int width, int height) const;

private:
    std::filesystem::path folder_;
};

} // namespace app
