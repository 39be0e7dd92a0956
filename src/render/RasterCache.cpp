/*
 * Keeps rasterised pictures on disk as a fixed 40-byte layout followed by unpadded ARGB8888 rows
 * of the inked box. Store writes that form, and it is read back as a surface (Load), through a
 * mapping (MapPixels, for textures) or a few rows at a time (OpenRows). Each of these paths checks
 * the layout against the size asked for, and the entry's byte count against the layout, before it
 * uses pixels. Entries mapped elsewhere by MapAhead come in through Adopt and are used up by
 * LoadTexture, which turns to the disk when it finds none of that name.
 */
#include "render/RasterCache.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace app {
namespace {

// What precedes an entry's rows: the whole raster's size, the box of it the rows hold, and the
// box of the rows that is wholly opaque (found as the raster was made, so that reading it back
// never scans it again).
struct Layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    // The opaque box is measured from the corner of the kept box, not of the whole raster, so its
    // bounds are w and h. Four zeros mean there is none.
    std::uint32_t opaqueX = 0;
    std::uint32_t opaqueY = 0;
    std::uint32_t opaqueW = 0;
    std::uint32_t opaqueH = 0;

    static Layout Of(const RasterPart& part) {
        // A negative value cast straight to unsigned would become huge. Clamping hides the sign,
        // which is why Store tests the ink's x and y itself.
        const auto u = [](int v) { return static_cast<std::uint32_t>(std::max(v, 0)); };
        const SDL_Rect& o = part.opaque;
        // An empty box is written as four zeros, the one empty form Fits accepts: {5, 3, 0, 7}
        // becomes {0, 0, 0, 0}.
        const bool none = o.w <= 0 || o.h <= 0;
        return {u(part.width),     u(part.height),   u(part.ink.x),     u(part.ink.y),
                u(part.ink.w),     u(part.ink.h),    none ? 0 : u(o.x), none ? 0 : u(o.y),
                none ? 0 : u(o.w), none ? 0 : u(o.h)};
    }
    // A box inside a raster no more than a texel larger than asked for in each side (the
    // rasteriser rounds some sizes up), and an opaque box inside the kept one, so that a
    // damaged entry is never believed.
    bool Fits(int askedWidth, int askedHeight) const {
        // The position is tested before it is subtracted, so the unsigned difference cannot wrap.
        // Adding instead could: in 32 bits, 10 + 4294967290 gives 4, which would pass as inside a
        // box 100 wide.
        const bool opaqueFits = (opaqueW == 0 && opaqueH == 0 && opaqueX == 0 && opaqueY == 0) ||
                                (opaqueW > 0 && opaqueH > 0 && opaqueX < w && opaqueY < h &&
                                 opaqueW <= w - opaqueX && opaqueH <= h - opaqueY);
        // The asked sizes must be positive before they are cast to unsigned. Asked for 100 x 50, a
        // raster of up to 101 x 51 passes, and so does a smaller one.
        return width > 0 && height > 0 && askedWidth > 0 && askedHeight > 0 &&
               width <= static_cast<std::uint32_t>(askedWidth) + 1 &&
               height <= static_cast<std::uint32_t>(askedHeight) + 1 && w > 0 && h > 0 &&
               x < width && y < height && w <= width - x && h <= height - y && opaqueFits;
    }
    // Meant for a layout Fits has accepted, whose numbers are bounded by the size asked for;
    // unchecked ones could turn negative as ints.
    RasterPart Part() const {
        const auto i = [](std::uint32_t v) { return static_cast<int>(v); };
        return {i(width),
                i(height),
                {i(x), i(y), i(w), i(h)},
                {i(opaqueX), i(opaqueY), i(opaqueW), i(opaqueH)}};
    }
};
// The struct goes to and from entries as raw bytes, so its ten 4-byte fields must leave no
// padding, and the pixels start at byte 40. Swapping two fields would pass this check yet misread
// entries already kept.
static_assert(sizeof(Layout) == 40);

} // namespace

RasterCache::RasterCache(std::filesystem::path folder) : disk_(std::move(folder)) {}

std::string RasterCache::Name(std::string_view source, int width, int height) {
    std::array<char, 64> name{};
    // A fingerprint of 0x1f at 64 x 32 gives "art/000000000000001f-64x32". Even with the longest
    // ints the name takes under 50 characters, so the buffer never cuts it short. Changing the
    // format leaves existing entries unfound.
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
    // The overload taking an error code makes a failed lookup count as absent instead of throwing.
    return !path.empty() && std::filesystem::exists(path, error);
}

// `part` is written only once the entry has passed its checks; on failure it keeps what the caller
// had in it.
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
    // Copied out rather than read in place, so nothing depends on how the mapped bytes are
    // aligned.
    std::memcpy(&layout, bytes.data(), sizeof layout);
    // The size must match exactly, so a truncated or overlong entry is refused: a 10 x 5 box needs
    // 40 + 10 * 4 * 5 = 240 bytes.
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
    // The callback reads `layout`, so it depends on the header having been filled in before it is
    // called. It then names the surface's own memory as the place for the pixels, which saves a
    // copy.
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
    // A surface may exist even though loading failed, for instance when its pitch did not match,
    // so it is freed here; SDL ignores a null one. On success it belongs to the caller.
    if (!loaded) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    part = layout.Part();
    return surface;
}

// The name goes along with the view because LoadTexture finds adopted entries by it. adopted_ is
// not touched here.
std::optional<MappedRaster> RasterCache::MapAhead(std::string_view source, int width,
                                                  int height) const {
    RasterPart part;
    std::optional<CacheView> view = MapPixels(source, width, height, part);
    if (!view) {
        return std::nullopt;
    }
    return MappedRaster{Name(source, width, height), std::move(*view), part};
}

void RasterCache::Adopt(std::vector<MappedRaster> mapped) {
    for (MappedRaster& m : mapped) {
        adopted_.push_back(std::move(m));
    }
}

SDL_Texture* RasterCache::LoadTexture(SDL_Renderer* renderer, std::string_view source, int width,
                                      int height, RasterPart& part) {
    std::optional<CacheView> view;
    // With nothing adopted, the source need not be fingerprinted for this search.
    if (!adopted_.empty()) {
        const std::string name = Name(source, width, height);
        const auto it = std::find_if(adopted_.begin(), adopted_.end(),
                                     [&](const MappedRaster& m) { return m.name == name; });
        if (it != adopted_.end()) {
            // The view is moved out before the erase destroys its holder. A second request for the
            // same picture finds no adopted entry, unless it was adopted twice, and maps the file.
            view = std::move(it->view);
            part = it->part;
            adopted_.erase(it);
        }
    }
    if (!view) {
        view = MapPixels(source, width, height, part);
    }
    if (!view) {
        return nullptr;
    }
    // The texture has the size of the ink, not the size asked for, so the caller needs `part` to
    // place it. `part` is already set even if making the texture then fails.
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

// Only the layout is read here and the file's size compared; the pixels wait for RasterRows::Read.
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
    // With ink 10 wide, rows 3 and 4 start at 40 + 40 * 3 = 160 and fill 80 bytes.
    return file_->Read(sizeof(Layout) + rowBytes * static_cast<std::uint64_t>(row), out);
}

void RasterCache::Store(std::string_view source, const SDL_Surface& surface) const {
    // The ink is the whole surface, and no opaque box is given.
    Store(source, surface.w, surface.h, {surface.w, surface.h, {0, 0, surface.w, surface.h}},
          surface);
}

void RasterCache::Store(std::string_view source, int width, int height, const RasterPart& part,
                        const SDL_Surface& surface) const {
    const Layout layout = Layout::Of(part);
    // The surface must be exactly the ink's size, and the layout must pass the test readers apply;
    // otherwise nothing is written, since such an entry could not be read back.
    if (surface.w <= 0 || surface.h <= 0 || surface.w != part.ink.w || surface.h != part.ink.h ||
        part.ink.x < 0 || part.ink.y < 0 || !layout.Fits(width, height)) {
        return;
    }
    const auto row = static_cast<std::size_t>(surface.w) * 4;
    const auto* pixels = static_cast<const std::uint8_t*>(surface.pixels);
    const std::uint32_t format = surface.format->format;
    // The full size is stated up front, so what the sink receives must add up to it: the layout,
    // then h rows of w * 4 bytes.
    disk_.Store(
        Name(source, width, height), sizeof layout + row * static_cast<std::size_t>(surface.h),
        [&](const DiskCache::Sink& sink) {
            sink({reinterpret_cast<const std::uint8_t*>(&layout), sizeof layout});
            if (format == SDL_PIXELFORMAT_ARGB8888) {
                for (int y = 0; y < surface.h; ++y) {
                    // Steps by the pitch but writes only `row` bytes, leaving out any padding at
                    // the end of the surface's rows.
                    sink({pixels + static_cast<std::ptrdiff_t>(surface.pitch) * y, row});
                }
                return;
            }
            // A band of rows at a time: the backdrop's raster converted whole would be
            // megabytes more at the moment memory is fullest.
            constexpr int kBand = 32;
            std::vector<std::uint8_t> band(row * kBand);
            for (int y = 0; y < surface.h; y += kBand) {
                // The last band may be shorter: 70 rows go as 32, 32 and 6.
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
