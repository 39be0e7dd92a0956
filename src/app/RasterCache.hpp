#pragma once

#include <SDL2/SDL.h>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The per-user cache folder of the XDG layout for this game ($XDG_CACHE_HOME/rps-duel, else
// ~/.cache/rps-duel); empty when neither is known, and then nothing is cached on disk.
std::filesystem::path DefaultCacheDir();

// A 64-bit fingerprint of some bytes (FNV-1a), for naming cache entries by their source.
std::uint64_t Fingerprint(std::span<const std::uint8_t> bytes, std::uint64_t seed = 0);

// A cache entry's bytes, read in place from the file's memory mapping: no copy is made of
// them, and they stay valid as long as the view lives.
class CacheView {
public:
    CacheView() = default;
    CacheView(const void* mapping, std::size_t mappedBytes, std::span<const std::uint8_t> bytes);
    CacheView(CacheView&& other) noexcept;
    CacheView& operator=(CacheView&& other) noexcept;
    CacheView(const CacheView&) = delete;
    CacheView& operator=(const CacheView&) = delete;
    ~CacheView();

    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    void Release();
    const void* mapping_ = nullptr;
    std::size_t mappedBytes_ = 0;
    std::span<const std::uint8_t> bytes_;
};

// Things the game makes at start-up (rasters, sounds), kept on disk between runs so that a later
// launch makes none of them again. Every entry's name carries the program's version, so a new
// build never meets an old entry; an entry that is damaged (cut short, checksum off) is ignored,
// and the caller's Store rewrites it. Failing to store only means the next run makes it again,
// so it is not reported.
class DiskCache {
public:
    // folder empty: a cache that holds nothing. The folder is made on the first store.
    explicit DiskCache(std::filesystem::path folder);

    // The bytes kept under name ("kind/what"), or false when there are none or they are damaged.
    bool Load(std::string_view name, std::vector<std::uint8_t>& bytes) const;
    // The same bytes in place, as a view of the file; nothing when there are none or they are
    // damaged.
    std::optional<CacheView> Map(std::string_view name) const;
    void Store(std::string_view name, std::span<const std::uint8_t> bytes) const;
    // Where an entry lives, empty for a cache that holds nothing; for tests.
    std::filesystem::path EntryPath(std::string_view name) const;

private:
    std::filesystem::path folder_;
};

// Pictures already rasterised, named by the picture file's content and the raster's size.
class RasterCache {
public:
    explicit RasterCache(std::filesystem::path folder);

    // A new ARGB8888 surface for the entry, or nullptr when there is none or it is damaged.
    SDL_Surface* Load(std::string_view source, int width, int height) const;
    // A new ARGB8888 texture of `renderer` made straight from the entry's file, or nullptr when
    // there is none, it is damaged or the renderer cannot make it.
    SDL_Texture* LoadTexture(SDL_Renderer* renderer, std::string_view source, int width,
                             int height) const;
    void Store(std::string_view source, const SDL_Surface& surface) const;
    std::filesystem::path EntryPath(std::string_view source, int width, int height) const;

private:
    static std::string Name(std::string_view source, int width, int height);
    // The entry's pixel rows (width * 4 bytes each, no padding), or nothing.
    std::optional<CacheView> MapPixels(std::string_view source, int width, int height) const;
    DiskCache disk_;
};

} // namespace app
