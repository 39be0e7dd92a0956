#include "render/Png.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <system_error>
#include <thread>
#include <vector>
#include <zlib.h>

namespace app {

namespace {

// Below this many bytes of pixels a picture is compressed in one piece, on the calling thread.
constexpr std::size_t kPieceBytes = std::size_t{256} << 10;
constexpr unsigned kMostPieces = 4;

// One band of rows, compressed on its own: raw deflate ending on a byte boundary (the last band
// ends the stream), and the Adler-32 of what went in, so that the bands join into one zlib stream.
struct Piece {
    std::vector<unsigned char> deflated;
    uLong adler = adler32(0, nullptr, 0);
    uLong length = 0;
    bool ok = false;
};

// Each PNG row: filter byte 0 (none: for flat game art both faster and smaller than filtering),
// then R, G, B, A.
Piece Deflate(const SDL_Surface& surface, int firstRow, int rows, bool last, bool bgra) {
    Piece piece;
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return piece;
    }
    const auto rowBytes = static_cast<std::size_t>(surface.w) * 4 + 1;
    std::vector<unsigned char> row(rowBytes);
    // Game art shrinks to a few percent; room for all it could grow to would be touched for
    // nothing, so the buffer starts small and doubles as needed.
    piece.deflated.resize(
        std::max<std::size_t>(rowBytes * static_cast<std::size_t>(rows) / 16, 4096));
    z.next_out = piece.deflated.data();
    z.avail_out = static_cast<uInt>(piece.deflated.size());
    const auto grow = [&] {
        const std::size_t used = piece.deflated.size() - z.avail_out;
        piece.deflated.resize(piece.deflated.size() * 2);
        z.next_out = piece.deflated.data() + used;
        z.avail_out = static_cast<uInt>(piece.deflated.size() - used);
    };
    bool ok = true;
    for (int y = firstRow; y < firstRow + rows && ok; ++y) {
        const auto* pixels = static_cast<const unsigned char*>(surface.pixels) +
                             static_cast<std::ptrdiff_t>(y) * surface.pitch;
        row[0] = 0;
        std::copy(pixels, pixels + rowBytes - 1, row.begin() + 1);
        if (bgra) {
            for (std::size_t x = 1; x < rowBytes; x += 4) {
                std::swap(row[x], row[x + 2]);
            }
        }
        piece.adler = adler32(piece.adler, row.data(), static_cast<uInt>(rowBytes));
        piece.length += static_cast<uLong>(rowBytes);
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(rowBytes);
        while (ok && z.avail_in > 0) {
            if (z.avail_out == 0) {
                grow();
            }
            ok = deflate(&z, Z_NO_FLUSH) == Z_OK;
        }
    }
    // A sync flush leaves the band byte-aligned and open, so the next band's blocks follow on.
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    while (ok) {
        if (z.avail_out == 0) {
            grow();
        }
        const int status = deflate(&z, flush);
        // Done once the stream has ended, or the flush left output space unused; more space
        // is wanted while it filled all there was.
        if (status == Z_STREAM_END || (!last && status == Z_OK && z.avail_out > 0)) {
            break;
        }
        ok = (status == Z_OK || status == Z_BUF_ERROR) && z.avail_out == 0;
    }
    piece.deflated.resize(piece.deflated.size() - z.avail_out);
    deflateEnd(&z);
    piece.ok = ok;
    return piece;
}

void PutBigEndian(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

// Writes a chunk whose data is the concatenation of `parts`.
bool WriteChunk(std::FILE* out, const char (&type)[5],
                std::span<const std::span<const unsigned char>> parts) {
    std::size_t length = 0;
    for (const auto part : parts) {
        length += part.size();
    }
    std::array<unsigned char, 8> head{};
    PutBigEndian(head.data(), static_cast<std::uint32_t>(length));
    std::copy(type, type + 4, head.begin() + 4);
    uLong crc = crc32(0, head.data() + 4, 4);
    bool ok = std::fwrite(head.data(), 1, head.size(), out) == head.size();
    for (const auto part : parts) {
        crc = crc32(crc, part.data(), static_cast<uInt>(part.size()));
        ok = ok && std::fwrite(part.data(), 1, part.size(), out) == part.size();
    }
    std::array<unsigned char, 4> tail{};
    PutBigEndian(tail.data(), static_cast<std::uint32_t>(crc));
    return ok && std::fwrite(tail.data(), 1, tail.size(), out) == tail.size();
}

} // namespace

bool SavePngFast(const SDL_Surface& surface, const std::string& file) {
    const Uint32 format = surface.format->format;
    if (format != SDL_PIXELFORMAT_RGBA32 && format != SDL_PIXELFORMAT_BGRA32) {
        SDL_SetError("screenshot surface is neither RGBA32 nor BGRA32");
        return false;
    }
    if (surface.w <= 0 || surface.h <= 0) {
        SDL_SetError("screenshot surface is empty");
        return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"),
                                                        &std::fclose);
    if (!out) {
        SDL_SetError("cannot open %s for writing", file.c_str());
        return false;
    }
    // Compressing is most of the time a screenshot takes, so bands of rows are compressed side by
    // side.
    const auto bytes =
        static_cast<std::size_t>(surface.w) * 4 * static_cast<std::size_t>(surface.h);
    const unsigned pieces = static_cast<unsigned>(std::clamp<std::size_t>(
        std::min<std::size_t>(bytes / kPieceBytes,
                              std::max(1U, std::thread::hardware_concurrency())),
        1, std::min<std::size_t>(kMostPieces, static_cast<std::size_t>(surface.h))));
    const bool bgra = format == SDL_PIXELFORMAT_BGRA32;
    std::vector<Piece> done(pieces);
    {
        std::vector<std::jthread> workers;
        for (unsigned i = 0; i < pieces; ++i) {
            const int first = static_cast<int>(static_cast<long long>(surface.h) * i / pieces);
            const int end = static_cast<int>(static_cast<long long>(surface.h) * (i + 1) / pieces);
            const auto work = [&, i, first, end] {
                done[i] = Deflate(surface, first, end - first, i + 1 == pieces, bgra);
            };
            bool started = false;
            if (i + 1 < pieces) {
                try {
                    workers.emplace_back(work);
                    started = true;
                } catch (const std::system_error&) {
                    // No thread to spare: this band is compressed here instead.
                }
            }
            if (!started) {
                work();
            }
        }
    }
    uLong adler = adler32(0, nullptr, 0);
    std::vector<std::span<const unsigned char>> stream;
    // A zlib header for a 32 KiB window at the fastest level; the check bits make it a multiple
    // of 31.
    static constexpr std::array<unsigned char, 2> kZlibHeader = {0x78, 0x01};
    stream.emplace_back(kZlibHeader);
    for (const Piece& piece : done) {
        if (!piece.ok) {
            SDL_SetError("cannot compress %s", file.c_str());
            return false;
        }
        adler = adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.length));
        stream.emplace_back(piece.deflated);
    }
    std::array<unsigned char, 4> trailer{};
    PutBigEndian(trailer.data(), static_cast<std::uint32_t>(adler));
    stream.emplace_back(trailer);

    static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                                '\r', '\n', 0x1A, '\n'};
    // Width, height, 8 bits a channel, colour type 6 (RGBA), deflate, adaptive filters, no
    // interlacing.
    std::array<unsigned char, 13> header{};
    PutBigEndian(header.data(), static_cast<std::uint32_t>(surface.w));
    PutBigEndian(header.data() + 4, static_cast<std::uint32_t>(surface.h));
    header[8] = 8;
    header[9] = 6;
    const std::span<const unsigned char> headerPart[] = {header};
    const bool ok =
        std::fwrite(kSignature.data(), 1, kSignature.size(), out.get()) == kSignature.size() &&
        WriteChunk(out.get(), "IHDR", headerPart) && WriteChunk(out.get(), "IDAT", stream) &&
        WriteChunk(out.get(), "IEND", {}) && std::fflush(out.get()) == 0;
    if (!ok) {
        SDL_SetError("cannot write %s", file.c_str());
        return false;
    }
    return true;
}

} // namespace app
