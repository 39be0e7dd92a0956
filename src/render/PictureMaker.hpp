#pragma once

#include "render/OnceLog.hpp"
#include "render/RasterCache.hpp"
#include "render/SpriteSources.hpp"
#include "render/TextureCache.hpp"

#include <SDL2/SDL.h>
#include <cstddef>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace app {

// A prepared picture goes to the GPU about this much at a time, a few milliseconds' worth for a
// software renderer, so that the frames it is spread over keep their pace.
inline constexpr std::size_t kUploadBytesPerCall = std::size_t{1} << 20;

// Makes the textures of pictures: at once when a frame draws one that is missing, or ahead, read
// from the disk cache or rasterised on another thread and handed to the GPU a strip at a time
// over later calls. Rasters made are kept in the disk cache (cacheDir; empty: not kept).
class PictureMaker {
public:
    PictureMaker(SDL_Renderer* sdl, TextureCache& textures, OnceLog& warnings,
                 const std::filesystem::path& cacheDir);
    ~PictureMaker();
    PictureMaker(const PictureMaker&) = delete;
    PictureMaker& operator=(const PictureMaker&) = delete;

    // Whether rasters are kept in a disk cache.
    bool keepsOnDisk() const { return keepsOnDisk_; }
    // Whether new rasters are trimmed to their non-transparent part.
    void SetTrimming(bool on) { trimming_ = on; }
    // Whether a raster of that size can be made into a texture.
    static bool Fits(int width, int height);
    // Rasterises an SVG's bytes at width x height into `disk` as a drawing would keep it
    // (trimmed to its ink with trim); false when it cannot be rasterised. Safe from any thread.
    static bool RasteriseIntoCache(const RasterCache& disk, const std::string& bytes, int width,
                                   int height, bool trim);

    // The cached texture of a picture at a size step, made now (or read from disk) when missing;
    // one on its way ahead is finished instead. tooLarge: set when the raster would pass the
    // largest texture made.
    CachedTexture* Now(const std::string& sprite, const SvgSource& source, int step,
                       bool& tooLarge);

    // Hands a picture to the worker thread: read from the disk cache or rasterised (and then
    // kept there); with diskOnly, only made sure to be on disk, for a screen further ahead.
    void Start(const std::string& key, const SvgSource& source, int width, int height,
               bool diskOnly);
    // Whether the worker has a picture in hand, and whether it is done with it.
    bool working() const { return pending_.valid(); }
    bool WorkDone() const;
    // Texture bytes the worker's picture will take to hand to the GPU (0 for a disk-only one).
    std::size_t workBytes() const { return pendingBytes_; }
    // Takes the worker's picture if it is done (or, with wait, once it is), starting its upload.
    bool Take(bool wait);

    // Whether a picture is on its way to the GPU, and its bytes still to go.
    bool uploading() const { return upload_.texture != nullptr; }
    std::size_t UploadBytesLeft() const;
    // Hands the GPU the next rows of the picture being uploaded, about maxBytes of them (all
    // with 0); a big raster in one go would take longer than a frame.
    void ContinueUpload(std::size_t maxBytes);

    // Rasters mapped ahead (RasterCache::MapAhead), for their first drawing to take; those not
    // drawn by the end of the next frame are let go.
    void AdoptMapped(std::vector<MappedRaster> mapped) { disk_.Adopt(std::move(mapped)); }
    void DropMapped() { disk_.DropAdopted(); }

    // Pictures rasterised from their SVG so far (not those taken from the disk cache).
    int rasterised() const { return rasterised_; }
    // How many pictures went to the GPU a strip at a time from their disk-cache file.
    int uploadedFromFile() const { return uploadedFromFile_; }

private:
    // A picture being read or rasterised for a screen that may come next, off this thread.
    struct Pending {
        std::string key;
        SDL_Surface* surface = nullptr;
        bool rasterised = false;
        // What part of the whole raster surface holds.
        RasterPart part;
        // Instead of surface: the rows in the disk cache, read as they are uploaded.
        std::unique_ptr<RasterRows> rows;
    };
    // A prepared picture on its way to the GPU a few rows a call, not drawn before it is whole.
    struct Upload {
        std::string key;
        SDL_Surface* surface = nullptr;
        SDL_Texture* texture = nullptr;
        int row = 0;
        RasterPart part;
        // Where the rows come from when there is no surface, and the strip last read.
        std::unique_ptr<RasterRows> rows;
        std::vector<std::uint8_t> strip;
    };

    SDL_Renderer* sdl_;
    TextureCache& textures_;
    OnceLog& warnings_;
    RasterCache disk_;
    bool keepsOnDisk_ = false;
    bool trimming_ = false;
    int rasterised_ = 0;
    int uploadedFromFile_ = 0;
    std::future<Pending> pending_;
    std::string pendingKey_;
    std::size_t pendingBytes_ = 0;
    Upload upload_;
};

} // namespace app
