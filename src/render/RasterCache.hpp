#pragma once

#include "diskcache/DiskCache.hpp"
#include "render/InkTrim.hpp"

#include <SDL2/SDL.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A kept raster's rows read from its file a few at a time, so that handing a large one to the
// GPU over several frames never holds a second whole copy of it in memory.
class RasterRows {
public:
    RasterRows(std::unique_ptr<EntryFile> file, RasterPart part)
        : file_(std::move(file)), part_(part) {}
    const RasterPart& part() const { return part_; }
    // Rows [row, row + count) of the kept box, part().ink.w * 4 bytes each, into out; false when
    // the file no longer holds them or out is not their size. Safe from any thread.
    bool Read(int row, int count, std::span<std::uint8_t> out) const;

private:
    std::unique_ptr<EntryFile> file_;
    RasterPart part_;
};

// A kept raster mapped and checked ahead of its drawing, on another thread.
struct MappedRaster {
    std::string name;
    CacheView view;
    RasterPart part;
};

// Pictures already rasterised, named by the picture file's content and the size asked of the
// rasteriser, each kept trimmed to its ink.
class RasterCache {
public:
    explicit RasterCache(std::filesystem::path folder);

    // A new ARGB8888 surface of the entry's ink, or nullptr when there is none or it is damaged.
    SDL_Surface* Load(std::string_view source, int width, int height, RasterPart& part) const;
    // A new ARGB8888 texture of `renderer` made straight from the entry's file, or nullptr when
    // there is none, it is damaged or the renderer cannot make it.
    // One adopted (Adopt) is taken from memory instead, once.
    SDL_Texture* LoadTexture(SDL_Renderer* renderer, std::string_view source, int width, int height,
                             RasterPart& part);
    // The entry mapped and checked whole now, for another cache's Adopt; nothing when there is
    // none or it is damaged. Safe from any thread.
    std::optional<MappedRaster> MapAhead(std::string_view source, int width, int height) const;
    // Entries mapped ahead, so that their textures are made without reading the files again.
    void Adopt(std::vector<MappedRaster> mapped);
    // Lets go of the adopted entries no texture was made from.
    void DropAdopted() { adopted_.clear(); }
    // The entry opened for its rows to be read as they are needed, checked whole first; nullptr
    // when there is none or it is damaged.
    std::unique_ptr<RasterRows> OpenRows(std::string_view source, int width, int height) const;
    // `surface`, the raster asked for at width x height, holds part.ink of it. Kept as ARGB8888
    // whatever the surface's own layout, converted a few rows at a time.
    void Store(std::string_view source, int width, int height, const RasterPart& part,
               const SDL_Surface& surface) const;
    // A whole raster as asked for at its own size, nothing trimmed.
    void Store(std::string_view source, const SDL_Surface& surface) const;
    // Whether an entry is there, without reading it (a damaged one counts until it is read).
    bool Has(std::string_view source, int width, int height) const;
    std::filesystem::path EntryPath(std::string_view source, int width, int height) const;

private:
    static std::string Name(std::string_view source, int width, int height);
    // The entry's pixel rows (box.w * 4 bytes each, no padding) after its sizes, or nothing.
    std::optional<CacheView> MapPixels(std::string_view source, int width, int height,
                                       RasterPart& part) const;
    DiskCache disk_;
    // Only on the renderer's thread.
    std::vector<MappedRaster> adopted_;
};

} // namespace app
