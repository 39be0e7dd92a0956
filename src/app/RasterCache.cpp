#include "app/RasterCache.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>
#include <unistd.h>
#include <vector>

#ifndef RPS_VERSION
#define RPS_VERSION "dev"
#endif

namespace app {
namespace {

constexpr std::array<char, 8> kMagic = {'R', 'P', 'S', 'R', 'A', 'S', 'T', '1'};

// The entry's header: magic, width, height, checksum of the pixels; then width * height * 4
// bytes of ARGB8888, rows packed.
struct Header {
    std::array<char, 8> magic = kMagic;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t checksum = 0;
};
static_assert(sizeof(Header) == 24);

// Word at a time, since the backdrop alone is megabytes and this runs at every launch.
std::uint64_t PixelChecksum(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ size;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ word) * 0x100000001B3ULL;
        h ^= h >> 29;
    }
    for (; i < size; ++i) {
        h = (h ^ bytes[i]) * 0x100000001B3ULL;
    }
    return h;
}

} // namespace

std::filesystem::path DefaultCacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "rps-duel";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".cache" / "rps-duel";
    }
    return {};
}

std::uint64_t Fingerprint(std::span<const std::uint8_t> bytes, std::uint64_t seed) {
    std::uint64_t h = 0xCBF29CE484222325ULL ^ seed;
    for (const std::uint8_t b : bytes) {
        h = (h ^ b) * 0x100000001B3ULL;
    }
    return h;
}

RasterCache::RasterCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path RasterCache::EntryPath(std::string_view source, int width, int height) const {
    if (folder_.empty()) {
        return {};
    }
    const std::string_view version = RPS_VERSION;
    const auto* text = reinterpret_cast<const std::uint8_t*>(source.data());
    const std::uint64_t content = Fingerprint({text, source.size()});
    const std::uint64_t build =
        Fingerprint({reinterpret_cast<const std::uint8_t*>(version.data()), version.size()});
    std::array<char, 80> name{};
    std::snprintf(name.data(), name.size(), "%016llx-%dx%d-%08llx.raster",
                  static_cast<unsigned long long>(content), width, height,
                  static_cast<unsigned long long>(build & 0xFFFFFFFFULL));
    return folder_ / "rasters" / name.data();
}

SDL_Surface* RasterCache::Load(std::string_view source, int width, int height) const {
    const auto path = EntryPath(source, width, height);
    if (path.empty() || width <= 0 || height <= 0) {
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    Header header;
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || header.magic != kMagic ||
        header.width != static_cast<std::uint32_t>(width) ||
        header.height != static_cast<std::uint32_t>(height)) {
        return nullptr;
    }
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888),
        &SDL_FreeSurface);
    if (!surface) {
        return nullptr;
    }
    const auto row = static_cast<std::size_t>(width) * 4;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const auto pitch = static_cast<std::size_t>(surface->pitch);
    if (pitch == row) {
        in.read(reinterpret_cast<char*>(pixels), static_cast<std::streamsize>(row * height));
    } else {
        for (int y = 0; y < height && in; ++y) {
            in.read(reinterpret_cast<char*>(pixels + pitch * y), static_cast<std::streamsize>(row));
        }
    }
    // Anything after the pixels means the entry is not what this build writes.
    if (!in || in.peek() != std::char_traits<char>::eof()) {
        return nullptr;
    }
    std::uint64_t checksum = 0;
    if (pitch == row) {
        checksum = PixelChecksum(pixels, row * height);
    } else {
        std::vector<std::uint8_t> packed;
        packed.reserve(row * height);
        for (int y = 0; y < height; ++y) {
            packed.insert(packed.end(), pixels + pitch * y, pixels + pitch * y + row);
        }
        checksum = PixelChecksum(packed.data(), packed.size());
    }
    if (checksum != header.checksum) {
        return nullptr;
    }
    return surface.release();
}

void RasterCache::Store(std::string_view source, const SDL_Surface& surface) const {
    const auto path = EntryPath(source, surface.w, surface.h);
    if (path.empty()) {
        return;
    }
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> argb(
        SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&surface), SDL_PIXELFORMAT_ARGB8888, 0),
        &SDL_FreeSurface);
    if (!argb) {
        return;
    }
    const auto row = static_cast<std::size_t>(argb->w) * 4;
    std::vector<std::uint8_t> packed;
    packed.reserve(row * argb->h);
    const auto* pixels = static_cast<const std::uint8_t*>(argb->pixels);
    for (int y = 0; y < argb->h; ++y) {
        const auto* start = pixels + static_cast<std::size_t>(argb->pitch) * y;
        packed.insert(packed.end(), start, start + row);
    }
    Header header;
    header.width = static_cast<std::uint32_t>(argb->w);
    header.height = static_cast<std::uint32_t>(argb->h);
    header.checksum = PixelChecksum(packed.data(), packed.size());

    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // Written beside and renamed over, so a reader never meets half an entry; two games writing
    // the same entry at once each rename a whole one.
    const auto part = path.string() + ".part-" + std::to_string(::getpid());
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(packed.data()),
                  static_cast<std::streamsize>(packed.size()));
        if (!out) {
            out.close();
            std::filesystem::remove(part, error);
            return;
        }
    }
    std::filesystem::rename(part, path, error);
    if (error) {
        std::filesystem::remove(part, error);
    }
}

} // namespace app
