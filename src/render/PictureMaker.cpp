#include "render/PictureMaker.hpp"

#include "platform/StartupTimes.hpp"

#include <SDL2/SDL_image.h>
#include <algorithm>
#include <chrono>
#include <utility>

namespace app {
namespace {

// The largest side a texture is made with; art asked for bigger is not drawn.
constexpr int kLargestSide = 8192;

SDL_Surface* RasteriseSvg(const std::string& bytes, int width, int height) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    return surface;
}

// The raster as kept: trimmed to its ink, or whole; with the box of it that is opaque.
SDL_Surface* Kept(SDL_Surface* raster, bool trim, RasterPart& part) {
    SDL_Surface* kept = raster;
    if (trim) {
        kept = TrimToInk(raster, part);
    } else {
        part = raster != nullptr ? RasterPart{raster->w, raster->h, {0, 0, raster->w, raster->h}}
                                 : RasterPart{};
    }
    if (kept != nullptr) {
        part.opaque = OpaqueBox(*kept);
    }
    return kept;
}

} // namespace

bool PictureMaker::RasteriseIntoCache(const RasterCache& disk, const std::string& bytes, int width,
                                      int height, bool trim) {
    RasterPart part;
    SDL_Surface* surface = Kept(RasteriseSvg(bytes, width, height), trim, part);
    if (surface == nullptr) {
        return false;
    }
    disk.Store(bytes, width, height, part, *surface);
    SDL_FreeSurface(surface);
    return true;
}

PictureMaker::PictureMaker(SDL_Renderer* sdl, TextureCache& textures, OnceLog& warnings,
                           const std::filesystem::path& cacheDir)
    : sdl_(sdl), textures_(textures), warnings_(warnings), disk_(cacheDir),
      keepsOnDisk_(!cacheDir.empty()), trimming_(RPS_TRIM_ART != 0) {}

PictureMaker::~PictureMaker() {
    if (pending_.valid()) {
        SDL_FreeSurface(pending_.get().surface);
    }
    SDL_FreeSurface(upload_.surface);
    if (upload_.texture != nullptr) {
        SDL_DestroyTexture(upload_.texture);
    }
}

bool PictureMaker::Fits(int width, int height) {
    return width <= kLargestSide && height <= kLargestSide;
}

bool PictureMaker::WorkDone() const {
    return pending_.valid() &&
           pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

CachedTexture* PictureMaker::Now(const std::string& sprite, const SvgSource& source, int step,
                                 bool& tooLarge) {
    const std::string key = SpriteKey(sprite, step);
    if (CachedTexture* cached = textures_.Find(key)) {
        return cached;
    }
    // Already on its way, made ready for this screen: finished rather than made again.
    if (pendingKey_ == key) {
        ContinueUpload(0);
        Take(true);
    }
    if (upload_.key == key) {
        ContinueUpload(0);
        if (CachedTexture* cached = textures_.Find(key)) {
            return cached;
        }
    }
    int w = 0;
    int h = 0;
    StepSize(source, step, w, h);
    if (!Fits(w, h)) {
        tooLarge = true;
        return nullptr;
    }
    RasterPart part;
    SDL_Texture* texture = nullptr;
    {
        const platform::startup::Span timed("pictures from the disk cache to textures");
        texture = disk_.LoadTexture(sdl_, source.bytes, w, h, part);
    }
    if (texture == nullptr) {
        const platform::startup::Span timed("pictures rasterised to textures");
        SDL_Surface* surface = Kept(RasteriseSvg(source.bytes, w, h), trimming_, part);
        ++rasterised_;
        if (surface != nullptr) {
            disk_.Store(source.bytes, w, h, part, *surface);
        }
        texture = surface != nullptr ? SDL_CreateTextureFromSurface(sdl_, surface) : nullptr;
        SDL_FreeSurface(surface);
    }
    if (texture == nullptr) {
        warnings_.Warn("raster:" + sprite, "could not draw picture " + sprite + " at " +
                                               std::to_string(w) + "x" + std::to_string(h) + " (" +
                                               SDL_GetError() + ")");
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    textures_.CountMadeWhileDrawing();
    CachedTexture* cached = textures_.Keep(key, texture, part.width, part.height, part.ink);
    cached->opaque = part.opaque;
    return cached;
}

void PictureMaker::Start(const std::string& key, const SvgSource& source, int width, int height,
                         bool diskOnly) {
    // Kept for a job that only fills the disk cache too: a draw that needs the picture meanwhile
    // waits for it and reads it back, rather than rasterising it a second time beside the job.
    pendingKey_ = key;
    pendingBytes_ =
        diskOnly ? 0 : static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // Reading a large raster back, let alone rasterising it, takes longer than a frame, so it is
    // done on a thread of its own.
    pending_ = std::async(std::launch::async, [disk = &disk_, key, bytes = source.bytes, width,
                                               height, diskOnly, trim = trimming_,
                                               onDisk = keepsOnDisk_] {
        Pending done{key, nullptr, false, {}, nullptr};
        if (onDisk && !disk->Has(bytes, width, height)) {
            done.surface = Kept(RasteriseSvg(bytes, width, height), trim, done.part);
            done.rasterised = true;
            if (done.surface != nullptr) {
                disk->Store(bytes, width, height, done.part, *done.surface);
            }
        }
        if (diskOnly) {
            SDL_FreeSurface(done.surface);
            done.surface = nullptr;
            return done;
        }
        // Read from the file a strip at a time as it goes to the GPU: held whole beside its
        // texture, the largest raster was the peak of the game's memory.
        if (onDisk) {
            if (auto rows = disk->OpenRows(bytes, width, height)) {
                SDL_FreeSurface(done.surface);
                done.surface = nullptr;
                done.part = rows->part();
                done.rows = std::move(rows);
                return done;
            }
        }
        if (done.surface == nullptr) {
            done.surface = disk->Load(bytes, width, height, done.part);
        }
        if (done.surface == nullptr) {
            done.surface = Kept(RasteriseSvg(bytes, width, height), trim, done.part);
            done.rasterised = true;
            if (done.surface != nullptr) {
                disk->Store(bytes, width, height, done.part, *done.surface);
            }
        }
        // In the layout the texture is made in, so that its rows go to the GPU as they are.
        if (done.surface != nullptr && done.surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(done.surface, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(done.surface);
            done.surface = argb;
        }
        return done;
    });
}

bool PictureMaker::Take(bool wait) {
    if (!pending_.valid() ||
        (!wait && pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)) {
        return false;
    }
    Pending done = pending_.get();
    pendingKey_.clear();
    rasterised_ += done.rasterised ? 1 : 0;
    if (done.surface == nullptr && done.rows == nullptr) {
        return true;
    }
    SDL_Texture* texture = nullptr;
    if (!textures_.Contains(done.key) && upload_.texture == nullptr) {
        texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                    done.part.ink.w, done.part.ink.h);
    }
    // Not made: the drawing makes it the usual way, and reports a failure then.
    if (texture == nullptr) {
        SDL_FreeSurface(done.surface);
        return true;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    upload_ = {std::move(done.key), done.surface, texture, 0, done.part, std::move(done.rows), {}};
    return true;
}

std::size_t PictureMaker::UploadBytesLeft() const {
    return static_cast<std::size_t>(upload_.part.ink.w) * 4 *
           static_cast<std::size_t>(upload_.part.ink.h - upload_.row);
}

void PictureMaker::ContinueUpload(std::size_t maxBytes) {
    if (upload_.texture == nullptr) {
        return;
    }
    const int width = upload_.part.ink.w;
    const int height = upload_.part.ink.h;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const int left = height - upload_.row;
    const int rows =
        maxBytes == 0
            ? left
            : std::clamp(static_cast<int>(maxBytes / std::max<std::size_t>(rowBytes, 1)), 1, left);
    if (upload_.surface != nullptr) {
        const SDL_Rect strip{0, upload_.row, width, rows};
        SDL_UpdateTexture(upload_.texture, &strip,
                          static_cast<const std::uint8_t*>(upload_.surface->pixels) +
                              static_cast<std::ptrdiff_t>(upload_.surface->pitch) * upload_.row,
                          upload_.surface->pitch);
    } else {
        // A strip of the usual size at a time, even when the rest is wanted at once.
        const int perRead = std::max(1, static_cast<int>(kUploadBytesPerCall / rowBytes));
        for (int done = 0; done < rows;) {
            const int count = std::min(perRead, rows - done);
            upload_.strip.resize(rowBytes * static_cast<std::size_t>(count));
            if (!upload_.rows->Read(upload_.row + done, count, upload_.strip)) {
                // Not kept: the drawing makes it the usual way.
                SDL_DestroyTexture(upload_.texture);
                upload_ = {};
                return;
            }
            const SDL_Rect strip{0, upload_.row + done, width, count};
            SDL_UpdateTexture(upload_.texture, &strip, upload_.strip.data(),
                              static_cast<int>(rowBytes));
            done += count;
        }
    }
    upload_.row += rows;
    if (upload_.row < height) {
        return;
    }
    uploadedFromFile_ += upload_.rows != nullptr ? 1 : 0;
    if (!textures_.Contains(upload_.key)) {
        CachedTexture* cached = textures_.Keep(upload_.key, upload_.texture, upload_.part.width,
                                               upload_.part.height, upload_.part.ink);
        cached->forNext = true;
        cached->opaque = upload_.part.opaque;
    } else {
        SDL_DestroyTexture(upload_.texture);
    }
    SDL_FreeSurface(upload_.surface);
    upload_ = {};
}

} // namespace app
