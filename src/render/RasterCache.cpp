#include "render/RasterCache.hpp"

#include "platform/Version.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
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
static_assert(sizeof(Header) == 24);

// Word at a time, since the backdrop's raster alone is megabytes and is read at every launch.
// Fed in pieces of any length, it comes out as for the same bytes in one piece.
class Checksum {
public:
    explicit Checksum(std::uint64_t size) : h_(0x9E3779B97F4A7C15ULL ^ size) {}

    void Add(std::span<const std::uint8_t> bytes) {
        std::size_t i = 0;
        if (pending_ > 0) {
            while (pending_ < word_.size() && i < bytes.size()) {
                word_[pending_++] = bytes[i++];
            }
            if (pending_ < word_.size()) {
                return;
            }
            Word(word_.data());
            pending_ = 0;
        }
        for (; i + 8 <= bytes.size(); i += 8) {
            Word(bytes.data() + i);
        }
        for (; i < bytes.size(); ++i) {
            word_[pending_++] = bytes[i];
        }
    }
    std::uint64_t Finish() const {
        std::uint64_t h = h_;
        for (std::size_t i = 0; i < pending_; ++i) {
            h = (h ^ word_[i]) * 0x100000001B3ULL;
        }
        return h;
    }

private:
    void Word(const std::uint8_t* bytes) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, 8);
        h_ = (h_ ^ word) * 0x100000001B3ULL;
        h_ ^= h_ >> 29;
    }

    std::uint64_t h_;
    std::array<std::uint8_t, 8> word_{};
    std::size_t pending_ = 0;
};

// Cut short, longer than it says or changed since: not an entry this build wrote whole.
bool Whole(const Header& header, std::span<const std::uint8_t> bytes) {
    Checksum checksum(bytes.size());
    checksum.Add(bytes);
    return header.magic == kMagic && header.size == bytes.size() &&
           checksum.Finish() == header.checksum;
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// What precedes an entry's rows: the whole raster's size and the box of it the rows hold.
struct Layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t w = 0;
    std::uint32_t h = 0;

    static Layout Of(const RasterPart& part) {
        const auto u = [](int v) { return static_cast<std::uint32_t>(std::max(v, 0)); };
        return {u(part.width), u(part.height), u(part.ink.x),
                u(part.ink.y), u(part.ink.w),  u(part.ink.h)};
    }
    // A box inside a raster no more than a texel larger than asked for in each side (the
    // rasteriser rounds some sizes up), so that a damaged entry is never believed.
    bool Fits(int askedWidth, int askedHeight) const {
        return width > 0 && height > 0 && askedWidth > 0 && askedHeight > 0 &&
               width <= static_cast<std::uint32_t>(askedWidth) + 1 &&
               height <= static_cast<std::uint32_t>(askedHeight) + 1 && w > 0 && h > 0 &&
               x < width && y < height && w <= width - x && h <= height - y;
    }
    RasterPart Part() const {
        return {
            static_cast<int>(width),
            static_cast<int>(height),
            {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)}};
    }
};
static_assert(sizeof(Layout) == 24);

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

DiskCache::DiskCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path DiskCache::EntryPath(std::string_view name) const {
    if (folder_.empty()) {
        return {};
    }
    std::array<char, 24> build{};
    std::snprintf(build.data(), build.size(), "-%08llx",
                  static_cast<unsigned long long>(Fingerprint(Bytes(Version())) & 0xFFFFFFFFULL));
    return folder_ / (std::string(name) + build.data());
}

CacheView::CacheView(const void* mapping, std::size_t mappedBytes,
                     std::span<const std::uint8_t> bytes)
    : mapping_(mapping), mappedBytes_(mappedBytes), bytes_(bytes) {}

CacheView::CacheView(CacheView&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      mappedBytes_(std::exchange(other.mappedBytes_, 0)), bytes_(std::exchange(other.bytes_, {})) {}

CacheView& CacheView::operator=(CacheView&& other) noexcept {
    if (this != &other) {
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

void CacheView::Release() {
    if (mapping_ != nullptr) {
        ::munmap(const_cast<void*>(mapping_), mappedBytes_);
        mapping_ = nullptr;
    }
}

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
    const bool sized =
        ::fstat(fd, &file) == 0 && file.st_size >= static_cast<off_t>(sizeof(Header));
    const auto length = sized ? static_cast<std::size_t>(file.st_size) : 0;
    // Read in place: the backdrop's raster alone is megabytes, and copying it out of the file
    // (into memory zeroed first) cost more than all the rest of drawing the first frame.
    void* mapping =
        sized ? ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (mapping == MAP_FAILED) {
        return std::nullopt;
    }
    Header header;
    std::memcpy(&header, mapping, sizeof header);
    const std::span bytes(static_cast<const std::uint8_t*>(mapping) + sizeof header,
                          length - sizeof header);
    if (!Whole(header, bytes)) {
        ::munmap(mapping, length);
        return std::nullopt;
    }
    return CacheView(mapping, length, bytes);
}

bool DiskCache::Load(std::string_view name, std::vector<std::uint8_t>& bytes) const {
    const bool loaded = Load(name, [&bytes](std::size_t size) {
        bytes.resize(size);
        return std::vector<std::span<std::uint8_t>>{bytes};
    });
    if (!loaded) {
        bytes.clear();
    }
    return loaded;
}

bool DiskCache::Load(std::string_view name, const Place& place) const {
    return Load(name, {}, place);
}

bool DiskCache::Load(std::string_view name, std::span<std::uint8_t> head,
                     const Place& place) const {
    const auto path = EntryPath(name);
    if (path.empty()) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    Header header;
    if (!in || !in.read(reinterpret_cast<char*>(&header), sizeof header) ||
        header.magic != kMagic || header.size > (std::uint64_t{1} << 30) ||
        header.size < head.size()) {
        return false;
    }
    Checksum checksum(header.size);
    if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()))) {
        return false;
    }
    checksum.Add(head);
    const auto rest = static_cast<std::size_t>(header.size) - head.size();
    const auto parts = place(rest);
    std::uint64_t placed = 0;
    for (const auto part : parts) {
        placed += part.size();
    }
    if (parts.empty() || placed != rest) {
        return false;
    }
    for (const auto part : parts) {
        in.read(reinterpret_cast<char*>(part.data()), static_cast<std::streamsize>(part.size()));
        checksum.Add(part);
    }
    // Cut short, or longer than it says: not an entry this build wrote whole.
    return in && in.peek() == std::char_traits<char>::eof() && checksum.Finish() == header.checksum;
}

EntryFile::~EntryFile() {
    ::close(fd_);
}

bool EntryFile::Read(std::uint64_t at, std::span<std::uint8_t> out) const {
    if (at > size_ || out.size() > size_ - at) {
        return false;
    }
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done,
                                    static_cast<off_t>(sizeof(Header) + at + done));
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

std::unique_ptr<EntryFile> DiskCache::Open(std::string_view name) const {
    const auto path = EntryPath(name);
    if (path.empty()) {
        return nullptr;
    }
    // Checked through the descriptor that is kept, so an entry renamed over this one meanwhile
    // is not the one read later.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    Header header;
    struct stat status {};
    const bool whole =
        ::pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
        header.magic == kMagic && ::fstat(fd, &status) == 0 &&
        static_cast<std::uint64_t>(status.st_size) == sizeof header + header.size;
    if (!whole) {
        ::close(fd);
        return nullptr;
    }
    auto file = std::make_unique<EntryFile>(fd, header.size);
    Checksum checksum(header.size);
    std::vector<std::uint8_t> piece(std::size_t{64} << 10);
    for (std::uint64_t at = 0; at < header.size; at += piece.size()) {
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), header.size - at));
        if (!file->Read(at, std::span(piece.data(), count))) {
            return nullptr;
        }
        checksum.Add(std::span(piece.data(), count));
    }
    if (checksum.Finish() != header.checksum) {
        return nullptr;
    }
    return file;
}

void DiskCache::Store(std::string_view name, std::span<const std::uint8_t> bytes) const {
    Store(name, {bytes});
}

void DiskCache::Store(std::string_view name,
                      std::initializer_list<std::span<const std::uint8_t>> parts) const {
    std::uint64_t size = 0;
    for (const auto part : parts) {
        size += part.size();
    }
    Store(name, size, [&parts](const Sink& sink) {
        for (const auto part : parts) {
            sink(part);
        }
    });
}

void DiskCache::Store(std::string_view name, std::uint64_t size,
                      const std::function<void(const Sink&)>& produce) const {
    const auto path = EntryPath(name);
    if (path.empty()) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // Written beside and renamed over, so a reader never meets half an entry; two writers of the
    // same entry at once, in two games or two threads of one, each rename a whole one.
    static std::atomic<unsigned> writes{0};
    const auto part = path.string() + ".part-" + std::to_string(::getpid()) + "-" +
                      std::to_string(writes.fetch_add(1));
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) {
            // Nothing could be kept: what would have been made for it is not made at all.
            return;
        }
        Header header;
        header.size = size;
        // The checksum is known once every piece has gone by: the header is written again then.
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        Checksum checksum(size);
        std::uint64_t written = 0;
        try {
            produce([&](std::span<const std::uint8_t> bytes) {
                checksum.Add(bytes);
                written += bytes.size();
                out.write(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<std::streamsize>(bytes.size()));
            });
        } catch (...) {
            // The half-made entry could be megabytes; it must not stay in the folder for good.
            out.close();
            std::filesystem::remove(part, error);
            throw;
        }
        header.checksum = checksum.Finish();
        out.seekp(0);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        if (!out || written != size) {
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

SDL_Rect InkBox(const SDL_Surface& raster) {
    const SDL_Rect whole{0, 0, raster.w, raster.h};
    const Uint32 alpha = raster.format->Amask;
    if (raster.format->BytesPerPixel != 4 || alpha == 0 || raster.w <= 0 || raster.h <= 0) {
        return whole;
    }
    int left = raster.w;
    int right = -1;
    int top = raster.h;
    int bottom = -1;
    for (int y = 0; y < raster.h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(raster.pixels) +
                                            static_cast<std::ptrdiff_t>(raster.pitch) * y);
        int first = 0;
        while (first < raster.w && (row[first] & alpha) == 0) {
            ++first;
        }
        if (first == raster.w) {
            continue;
        }
        int last = raster.w - 1;
        while ((row[last] & alpha) == 0) {
            --last;
        }
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (bottom < 0) {
        return whole;
    }
    left = std::max(0, left - kInkMargin);
    top = std::max(0, top - kInkMargin);
    right = std::min(raster.w - 1, right + kInkMargin);
    bottom = std::min(raster.h - 1, bottom + kInkMargin);
    return {left, top, right - left + 1, bottom - top + 1};
}

SDL_Surface* TrimToInk(SDL_Surface* raster, RasterPart& part) {
    if (raster == nullptr) {
        part = {};
        return nullptr;
    }
    part = {raster->w, raster->h, InkBox(*raster)};
    const SDL_Rect& box = part.ink;
    if (box.w == raster->w && box.h == raster->h) {
        return raster;
    }
    SDL_Surface* trimmed =
        SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, raster->format->format);
    if (trimmed != nullptr) {
        const auto row = static_cast<std::size_t>(box.w) * 4;
        for (int y = 0; y < box.h; ++y) {
            std::memcpy(static_cast<std::uint8_t*>(trimmed->pixels) +
                            static_cast<std::ptrdiff_t>(trimmed->pitch) * y,
                        static_cast<const std::uint8_t*>(raster->pixels) +
                            static_cast<std::ptrdiff_t>(raster->pitch) * (box.y + y) +
                            static_cast<std::ptrdiff_t>(box.x) * 4,
                        row);
        }
    }
    SDL_FreeSurface(raster);
    return trimmed;
}

void RemoveOldRasterFolder(const std::filesystem::path& cacheDir) {
    if (cacheDir.empty()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(cacheDir / "rasters", ignored);
}

RasterCache::RasterCache(std::filesystem::path folder) : disk_(std::move(folder)) {}

std::string RasterCache::Name(std::string_view source, int width, int height) {
    std::array<char, 64> name{};
    std::snprintf(name.data(), name.size(), "art/%016llx-%dx%d",
                  static_cast<unsigned long long>(Fingerprint(Bytes(source))), width, height);
    return name.data();
}

std::filesystem::path RasterCache::EntryPath(std::string_view source, int width, int height) const {
    return disk_.EntryPath(Name(source, width, height));
}

bool RasterCache::Has(std::string_view source, int width, int height) const {
    const auto path = EntryPath(source, width, height);
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

std::optional<CacheView> RasterCache::MapPixels(std::string_view source, int width, int height,
                                                RasterPart& part) const {
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    std::optional<CacheView> view = disk_.Map(Name(source, width, height));
    if (!view) {
        return std::nullopt;
    }
    Layout layout;
    const std::span<const std::uint8_t> bytes = view->bytes();
    if (bytes.size() < sizeof layout) {
        return std::nullopt;
    }
    std::memcpy(&layout, bytes.data(), sizeof layout);
    if (!layout.Fits(width, height) ||
        bytes.size() != sizeof layout + std::size_t{layout.w} * 4 * layout.h) {
        return std::nullopt;
    }
    part = layout.Part();
    return view;
}

SDL_Surface* RasterCache::Load(std::string_view source, int width, int height,
                               RasterPart& part) const {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    Layout layout;
    SDL_Surface* surface = nullptr;
    const bool loaded = disk_.Load(
        Name(source, width, height), {reinterpret_cast<std::uint8_t*>(&layout), sizeof layout},
        [&](std::size_t bytes) {
            std::vector<std::span<std::uint8_t>> parts;
            const auto row = std::size_t{layout.w} * 4;
            if (!layout.Fits(width, height) || bytes != row * layout.h) {
                return parts;
            }
            surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(layout.w),
                                                     static_cast<int>(layout.h), 32,
                                                     SDL_PIXELFORMAT_ARGB8888);
            // Rows of 32-bit pixels need no padding, so the file's rows land as they are.
            if (surface == nullptr || static_cast<std::size_t>(surface->pitch) != row) {
                return parts;
            }
            parts.emplace_back(static_cast<std::uint8_t*>(surface->pixels), bytes);
            return parts;
        });
    if (!loaded) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    part = layout.Part();
    return surface;
}

SDL_Texture* RasterCache::LoadTexture(SDL_Renderer* renderer, std::string_view source, int width,
                                      int height, RasterPart& part) const {
    const std::optional<CacheView> view = MapPixels(source, width, height, part);
    if (!view) {
        return nullptr;
    }
    const SDL_Rect& box = part.ink;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, box.w, box.h);
    // Handed over from the file's pages as they are: no surface in between.
    if (texture != nullptr &&
        SDL_UpdateTexture(texture, nullptr, view->bytes().data() + sizeof(Layout), box.w * 4) !=
            0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

std::unique_ptr<RasterRows> RasterCache::OpenRows(std::string_view source, int width,
                                                  int height) const {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    std::unique_ptr<EntryFile> file = disk_.Open(Name(source, width, height));
    Layout layout;
    if (file == nullptr || file->size() < sizeof layout ||
        !file->Read(0, {reinterpret_cast<std::uint8_t*>(&layout), sizeof layout}) ||
        !layout.Fits(width, height) ||
        file->size() != sizeof layout + std::uint64_t{layout.w} * 4 * layout.h) {
        return nullptr;
    }
    return std::make_unique<RasterRows>(std::move(file), layout.Part());
}

bool RasterRows::Read(int row, int count, std::span<std::uint8_t> out) const {
    const auto rowBytes = static_cast<std::uint64_t>(part_.ink.w) * 4;
    if (row < 0 || count < 0 || row + count > part_.ink.h ||
        out.size() != rowBytes * static_cast<std::uint64_t>(count)) {
        return false;
    }
    return file_->Read(sizeof(Layout) + rowBytes * static_cast<std::uint64_t>(row), out);
}

void RasterCache::Store(std::string_view source, const SDL_Surface& surface) const {
    Store(source, surface.w, surface.h, {surface.w, surface.h, {0, 0, surface.w, surface.h}},
          surface);
}

void RasterCache::Store(std::string_view source, int width, int height, const RasterPart& part,
                        const SDL_Surface& surface) const {
    const Layout layout = Layout::Of(part);
    if (surface.w <= 0 || surface.h <= 0 || surface.w != part.ink.w || surface.h != part.ink.h ||
        part.ink.x < 0 || part.ink.y < 0 || !layout.Fits(width, height)) {
        return;
    }
    const auto row = static_cast<std::size_t>(surface.w) * 4;
    const auto* pixels = static_cast<const std::uint8_t*>(surface.pixels);
    const std::uint32_t format = surface.format->format;
    disk_.Store(
        Name(source, width, height), sizeof layout + row * static_cast<std::size_t>(surface.h),
        [&](const DiskCache::Sink& sink) {
            sink({reinterpret_cast<const std::uint8_t*>(&layout), sizeof layout});
            if (format == SDL_PIXELFORMAT_ARGB8888) {
                for (int y = 0; y < surface.h; ++y) {
                    sink({pixels + static_cast<std::ptrdiff_t>(surface.pitch) * y, row});
                }
                return;
            }
            // A band of rows at a time: the backdrop's raster converted whole would be
            // megabytes more at the moment memory is fullest.
            constexpr int kBand = 32;
            std::vector<std::uint8_t> band(row * kBand);
            for (int y = 0; y < surface.h; y += kBand) {
                const int rows = std::min(kBand, surface.h - y);
                if (SDL_ConvertPixels(surface.w, rows, format,
                                      pixels + static_cast<std::ptrdiff_t>(surface.pitch) * y,
                                      surface.pitch, SDL_PIXELFORMAT_ARGB8888, band.data(),
                                      static_cast<int>(row)) != 0) {
                    return; // cut short: the entry is not kept
                }
                sink({band.data(), row * static_cast<std::size_t>(rows)});
            }
        });
}

} // namespace app
