/*
 * Keeps drawn pictures on disk between launches, so they need not be rasterised again. RasterCache
 * names an entry by a fingerprint of its source and its size in pixels, and lays out the payload
 * as a Size followed by tightly packed ARGB8888 rows. DiskCache puts a checked header before that
 * payload and handles the files. Reading goes either through Map, which yields a CacheView over
 * the file's pages, or through Load, which copies. Any failure counts as a missing entry, so
 * callers must be ready to draw the picture themselves.
 */
#include "app/RasterCache.hpp"

#include "app/Version.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace app {
namespace {

constexpr std::array<char, 8> kMagic = {'R', 'P', 'S', 'C', 'A', 'C', 'H', '1'};

// An entry: this header, then `size` bytes.
struct Header {
    std::array<char, 8> magic = kMagic;
    std::uint64_t size = 0;
    std::uint64_t checksum = 0;
};
// The header is written and read as raw memory, so it must have no padding: three fields of 8
// bytes. Numbers are in the machine's own byte order.
static_assert(sizeof(Header) == 24);

// Word at a time, since the backdrop's raster alone is megabytes and is read at every launch.
std::uint64_t Checksum(std::span<const std::uint8_t> bytes) {
    // Starting from the length makes inputs of different length start from different values.
    std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        h = (h ^ word) * 0x100000001B3ULL;
        // Multiplying carries changes only towards the high bits; this brings them back down.
        h ^= h >> 29;
    }
    // The tail that fills no whole word: 19 bytes are two words and three single bytes.
    for (; i < bytes.size(); ++i) {
        h = (h ^ bytes[i]) * 0x100000001B3ULL;
    }
    return h;
}

// Cut short, longer than it says or changed since: not an entry this build wrote whole.
bool Whole(const Header& header, std::span<const std::uint8_t> bytes) {
    // The checksum comes last because it walks all the bytes, and the cheap tests before it can
    // spare that.
    return header.magic == kMagic && header.size == bytes.size() &&
           Checksum(bytes) == header.checksum;
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Starts a raster's payload, 8 bytes ahead of the pixels.
struct Size {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

} // namespace

std::filesystem::path DefaultCacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "rps-duel";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".cache" / "rps-duel";
    }
    // DiskCache takes an empty folder to mean no caching.
    return {};
}

// Entry names and the build suffix both come from this, so changing it orphans the entries already
// on disk. The result depends on the order of the bytes.
std::uint64_t Fingerprint(std::span<const std::uint8_t> bytes, std::uint64_t seed) {
    std::uint64_t h = 0xCBF29CE484222325ULL ^ seed;
    for (const std::uint8_t b : bytes) {
        h = (h ^ b) * 0x100000001B3ULL;
    }
    return h;
}

DiskCache::DiskCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Ends the name with a tag made from the version text, so a build with another version looks for
// other files. An empty path tells Map, Load and Store to do nothing.
std::filesystem::path DiskCache::EntryPath(std::string_view name) const {
    if (folder_.empty()) {
        return {};
    }
    std::array<char, 24> build{};
    // The mask keeps 32 bits, so the tag is a dash and eight hex digits and fits the buffer.
    std::snprintf(build.data(), build.size(), "-%08llx",
                  static_cast<unsigned long long>(Fingerprint(Bytes(Version())) & 0xFFFFFFFFULL));
    return folder_ / (std::string(name) + build.data());
}

// Takes ownership of the mapping; bytes must lie inside it, since they are valid only as long as
// it is.
CacheView::CacheView(const void* mapping, std::size_t mappedBytes,
                     std::span<const std::uint8_t> bytes)
    : mapping_(mapping), mappedBytes_(mappedBytes), bytes_(bytes) {}

// The source is left empty, so the pages are unmapped once, by the view that holds them last.
CacheView::CacheView(CacheView&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      mappedBytes_(std::exchange(other.mappedBytes_, 0)), bytes_(std::exchange(other.bytes_, {})) {}

CacheView& CacheView::operator=(CacheView&& other) noexcept {
    if (this != &other) {
        // The old mapping goes first, or its address would be lost.
        Release();
        mapping_ = std::exchange(other.mapping_, nullptr);
        mappedBytes_ = std::exchange(other.mappedBytes_, 0);
        bytes_ = std::exchange(other.bytes_, {});
    }
    return *this;
}

CacheView::~CacheView() {
    Release();
}

// Leaves bytes_ pointing at the unmapped pages, so a caller must replace it at once or be the
// destructor.
void CacheView::Release() {
    if (mapping_ != nullptr) {
        ::munmap(const_cast<void*>(mapping_), mappedBytes_);
        mapping_ = nullptr;
    }
}

// Gives a view of the payload straight from the file, without copying it. An absent, short or
// damaged entry gives nullopt, and the mapping made for it is undone.
std::optional<CacheView> DiskCache::Map(std::string_view name) const {
    const auto path = EntryPath(name);
    if (path.empty()) {
        return std::nullopt;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat file {};
    // A file shorter than the header cannot be an entry, and reading a header from it would run
    // past its data.
    const bool sized =
        ::fstat(fd, &file) == 0 && file.st_size >= static_cast<off_t>(sizeof(Header));
    const auto length = sized ? static_cast<std::size_t>(file.st_size) : 0;
    // Read in place: the backdrop's raster alone is megabytes, and copying it out of the file
    // (into memory zeroed first) cost more than all the rest of drawing the first frame.
    void* mapping =
        sized ? ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    // Reached for a short file too. A mapping that succeeded stays valid after its descriptor is
    // closed.
    if (mapping == MAP_FAILED) {
        return std::nullopt;
    }
    Header header;
    std::memcpy(&header, mapping, sizeof header);
    // The payload is what follows the header: a file of 124 bytes holds 100.
    const std::span bytes(static_cast<const std::uint8_t*>(mapping) + sizeof header,
                          length - sizeof header);
    if (!Whole(header, bytes)) {
        ::munmap(mapping, length);
        return std::nullopt;
    }
    return CacheView(mapping, length, bytes);
}

// The copying counterpart of Map. A bad header leaves bytes as they were; a failure after that
// empties them.
bool DiskCache::Load(std::string_view name, std::vector<std::uint8_t>& bytes) const {
    const auto path = EntryPath(name);
    if (path.empty()) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    Header header;
    // The size is capped at 1 GiB before it is used, so a damaged header cannot ask for a huge
    // buffer. Map needs no cap, as it compares the size with the file's real length.
    if (!in || !in.read(reinterpret_cast<char*>(&header), sizeof header) ||
        header.magic != kMagic || header.size > (std::uint64_t{1} << 30)) {
        return false;
    }
    bytes.resize(header.size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Cut short, or longer than it says: not an entry this build wrote whole.
    if (!in || in.peek() != std::char_traits<char>::eof() || Checksum(bytes) != header.checksum) {
        bytes.clear();
        return false;
    }
    return true;
}

// Reports nothing on failure: the entry is then just missing at the next launch.
void DiskCache::Store(std::string_view name, std::span<const std::uint8_t> bytes) const {
    const auto path = EntryPath(name);
    if (path.empty()) {
        return;
    }
    Header header;
    header.size = bytes.size();
    header.checksum = Checksum(bytes);
    std::error_code error;
    // The name may hold a subfolder, as "rasters/" does. An error here is not looked at, because
    // opening the file then fails as well.
    std::filesystem::create_directories(path.parent_path(), error);
    // Written beside and renamed over, so a reader never meets half an entry; two games writing
    // the same entry at once each rename a whole one.
    const auto part = path.string() + ".part-" + std::to_string(::getpid());
    {
        // The block ends the stream's life, and so closes the file, before the rename.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            out.close();
            std::filesystem::remove(part, error);
            return;
        }
    }
    // Replaces an older entry in one step; a view already mapped keeps the old file's pages.
    std::filesystem::rename(part, path, error);
    if (error) {
        std::filesystem::remove(part, error);
    }
}

RasterCache::RasterCache(std::filesystem::path folder) : disk_(std::move(folder)) {}

// A changed source or size gives a new name, so a stale picture is not found under it. The longest
// result is under 50 characters, within the buffer.
std::string RasterCache::Name(std::string_view source, int width, int height) {
    std::array<char, 64> name{};
    std::snprintf(name.data(), name.size(), "rasters/%016llx-%dx%d",
                  static_cast<unsigned long long>(Fingerprint(Bytes(source))), width, height);
    return name.data();
}

std::filesystem::path RasterCache::EntryPath(std::string_view source, int width, int height) const {
    return disk_.EntryPath(Name(source, width, height));
}

// The returned view still starts with the Size, so callers must skip sizeof(Size) bytes to reach
// the pixels.
std::optional<CacheView> RasterCache::MapPixels(std::string_view source, int width,
                                                int height) const {
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    std::optional<CacheView> view = disk_.Map(Name(source, width, height));
    if (!view) {
        return std::nullopt;
    }
    const auto row = static_cast<std::size_t>(width) * 4;
    Size size;
    const std::span<const std::uint8_t> bytes = view->bytes();
    // A 640x480 raster takes 8 + 2560 * 480 = 1228808 bytes. Checked before the Size is copied
    // out, which a shorter payload might not hold.
    if (bytes.size() != sizeof size + row * static_cast<std::size_t>(height)) {
        return std::nullopt;
    }
    std::memcpy(&size, bytes.data(), sizeof size);
    // The length alone cannot tell 640x480 from 480x640. Returning here drops the view, which
    // unmaps the file.
    if (size.width != static_cast<std::uint32_t>(width) ||
        size.height != static_cast<std::uint32_t>(height)) {
        return std::nullopt;
    }
    return view;
}

// Returns a new surface the caller must free, or nullptr when there is no usable entry.
SDL_Surface* RasterCache::Load(std::string_view source, int width, int height) const {
    std::vector<std::uint8_t> bytes;
    if (width <= 0 || height <= 0 || !disk_.Load(Name(source, width, height), bytes)) {
        return nullptr;
    }
    const auto row = static_cast<std::size_t>(width) * 4;
    Size size;
    if (bytes.size() != sizeof size + row * static_cast<std::size_t>(height)) {
        return nullptr;
    }
    std::memcpy(&size, bytes.data(), sizeof size);
    if (size.width != static_cast<std::uint32_t>(width) ||
        size.height != static_cast<std::uint32_t>(height)) {
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        return nullptr;
    }
    // Row by row, because the surface's pitch may be wider than the packed rows of the entry.
    for (int y = 0; y < height; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) +
                        static_cast<std::ptrdiff_t>(surface->pitch) * y,
                    bytes.data() + sizeof size + row * static_cast<std::size_t>(y), row);
    }
    return surface;
}

// The caller owns the texture. The view has to live until SDL_UpdateTexture has copied the pixels,
// and unmaps itself on return.
SDL_Texture* RasterCache::LoadTexture(SDL_Renderer* renderer, std::string_view source, int width,
                                      int height) const {
    const std::optional<CacheView> view = MapPixels(source, width, height);
    if (!view) {
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    // Handed over from the file's pages as they are: no surface in between.
    if (texture != nullptr &&
        SDL_UpdateTexture(texture, nullptr, view->bytes().data() + sizeof(Size), width * 4) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

// Converts to the one format the loading methods expect, whatever the surface came in; if that
// fails, nothing is stored.
void RasterCache::Store(std::string_view source, const SDL_Surface& surface) const {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> argb(
        SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&surface), SDL_PIXELFORMAT_ARGB8888, 0),
        &SDL_FreeSurface);
    if (!argb) {
        return;
    }
    const auto row = static_cast<std::size_t>(argb->w) * 4;
    const Size size{static_cast<std::uint32_t>(argb->w), static_cast<std::uint32_t>(argb->h)};
    std::vector<std::uint8_t> bytes(sizeof size + row * static_cast<std::size_t>(argb->h));
    std::memcpy(bytes.data(), &size, sizeof size);
    // Drops any padding at the row ends, so the payload has exactly the length the loading methods
    // check for.
    for (int y = 0; y < argb->h; ++y) {
        std::memcpy(bytes.data() + sizeof size + row * static_cast<std::size_t>(y),
                    static_cast<const std::uint8_t*>(argb->pixels) +
                        static_cast<std::ptrdiff_t>(argb->pitch) * y,
                    row);
    }
    disk_.Store(Name(source, argb->w, argb->h), bytes);
}

} // namespace app
