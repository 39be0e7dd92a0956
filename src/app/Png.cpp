#include "app/Png.hpp"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <png.h>
#include <vector>
#include <zlib.h>

namespace app {

bool SavePngFast(const SDL_Surface& surface, const std::string& file) {
    const Uint32 format = surface.format->format;
    if (format != SDL_PIXELFORMAT_RGBA32 && format != SDL_PIXELFORMAT_BGRA32) {
        SDL_SetError("screenshot surface is neither RGBA32 nor BGRA32");
        return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"),
                                                        &std::fclose);
    if (!out) {
        SDL_SetError("cannot open %s for writing", file.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        SDL_SetError("out of memory writing %s", file.c_str());
        return false;
    }
    // RGBA32 is R, G, B, A bytes in memory, as PNG has them: the rows go in as they are (BGRA32
    // with red and blue swapped on the way).
    std::vector<png_bytep> rows(static_cast<std::size_t>(surface.h));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] =
            static_cast<png_bytep>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch;
    }
    // libpng reports its errors by jumping back here; nothing below owns anything to unwind.
    if (setjmp(png_jmpbuf(png)) != 0) { // NOLINT(cert-err52-cpp)
        png_destroy_write_struct(&png, &info);
        SDL_SetError("cannot write %s", file.c_str());
        return false;
    }
    png_init_io(png, out.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.w),
                 static_cast<png_uint_32>(surface.h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Unfiltered at zlib's fastest: for flat game art both faster and smaller than filtering.
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info,
                  format == SDL_PIXELFORMAT_BGRA32 ? PNG_TRANSFORM_BGR : PNG_TRANSFORM_IDENTITY,
                  nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(out.get()) != 0) {
        SDL_SetError("cannot write %s", file.c_str());
        return false;
    }
    return true;
}

} // namespace app
