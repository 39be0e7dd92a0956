/*
 * Keeps blocks of bytes as files in one folder, each a 24-byte header followed by the payload, and
 * hands them back only when size and checksum agree. Store writes a temporary file and renames it
 * into place; Load copies an entry into the caller's buffers, Map shows it in place through a
 * CacheView, and Open returns an EntryFile for reading in pieces. They all start from EntryPath,
 * whose empty result makes reads miss and stores do nothing.
 */
#include "diskcache/DiskCache.hpp"

#include "platform/CacheSweep.hpp"
#include "platform/UserFolders.hpp"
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

// Load, Map and Open each compare these bytes, so changing one makes them refuse entries written
// before.
constexpr std::array<char, 8> kMagic = {'R', 'P', 'S', 'C', 'A', 'C', 'H', '1'};

// An entry: this header, then `size` bytes.
struct Header {
    std::array<char, 8> magic = kMagic;
    std::uint64_t size = 0;
    std::uint64_t checksum = 0;
};
// The header is written and read as raw memory: another size would move the payload and make
// existing files unreadable.
static_assert(sizeof(Header) == 24);

// Word at a time, since the backdrop's raster alone is megabytes and is read at every launch.
// Fed in pieces of any length, it comes out as for the same bytes in one piece.
class Checksum {
public:
    // Mixing in the size first makes the same bytes under another declared length give another
    // result.
    explicit Checksum(std::uint64_t size) : h_(0x9E3779B97F4A7C15ULL ^ size) {}

    // Tops up the word left over from the last piece, hashes whole words straight from the input,
    // then keeps the tail. Pieces of 5 and 6 bytes: the first leaves 5 pending, the second adds 3
    // to complete a word and leaves 3 pending.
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
    // Folds the leftover bytes in one at a time on a copy of the state, so calling it changes
    // nothing.
    std::uint64_t Finish() const {
        std::uint64_t h = h_;
        for (std::size_t i = 0; i < pending_; ++i) {
            h = (h ^ word_[i]) * 0x100000001B3ULL;
        }
        return h;
    }

private:
    // memcpy because the input may lie at any alignment. The word is taken in the machine's own
    // byte order, so the checksum depends on that order.
    void Word(const std::uint8_t* bytes) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, 8);
        h_ = (h_ ^ word) * 0x100000001B3ULL;
        // Multiplication carries differences only towards the higher bits; this brings them back
        // down to the lower ones.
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

} // namespace

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// An empty base is passed on as it is; appending to it would give a relative path in the working
// directory.
std::filesystem::path DefaultCacheDir() {
    const std::filesystem::path base = platform::CacheHome();
    return base.empty() ? base : base / "rps-duel";
}

// An earlier result can be passed as the seed to chain several inputs, but that does not equal the
// fingerprint of the inputs joined together.
std::uint64_t Fingerprint(std::span<const std::uint8_t> bytes, std::uint64_t seed) {
    std::uint64_t h = 0xCBF29CE484222325ULL ^ seed;
    for (const std::uint8_t b : bytes) {
        h = (h ^ b) * 0x100000001B3ULL;
    }
    return h;
}

DiskCache::DiskCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Keeps the low 32 bits and pads with zeros, so the tag has 8 digits whatever the value: 0x2A
// becomes 0000002a.
std::string BuildTag() {
    std::array<char, 16> tag{};
    std::snprintf(tag.data(), tag.size(), "%08llx",
                  static_cast<unsigned long long>(Fingerprint(Bytes(Version())) & 0xFFFFFFFFULL));
    return tag.data();
}

std::filesystem::path DiskCache::EntryPath(std::string_view name) const {
    if (folder_.empty()) {
        return {};
    }
    // Computed once, since the version does not change during a run. A name with a slash puts the
    // entry in a subfolder: "kind/what" becomes kind/what- and the tag.
    static const std::string suffix = "-" + BuildTag();
    return folder_ / (std::string(name) + suffix);
}

void KeepCacheInBounds(const std::filesystem::path& folder) {
    platform::SweepCache(folder, BuildTag(), kCacheBoundBytes);
}

CacheView::CacheView(const void* mapping, std::size_t mappedBytes,
                     std::span<const std::uint8_t> bytes)
    : mapping_(mapping), mappedBytes_(mappedBytes), bytes_(bytes) {}

// Emptying the source leaves it nothing to unmap, so each mapping is released by one owner only.
CacheView::CacheView(CacheView&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      mappedBytes_(std::exchange(other.mappedBytes_, 0)), bytes_(std::exchange(other.bytes_, {})) {}

CacheView& CacheView::operator=(CacheView&& other) noexcept {
    if (this != &other) {
        // The mapping held so far goes first, or it would leak. Without the check for
        // self-assignment this would unmap the very bytes being taken over.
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

// Leaves bytes_ and mappedBytes_ as they were: the callers either overwrite them at once or are
// being destroyed.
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
    // Covers a failed mmap as well as a file too short for a header. A successful mapping outlives
    // the descriptor closed above.
    if (mapping == MAP_FAILED) {
        return std::nullopt;
    }
    Header header;
    std::memcpy(&header, mapping, sizeof header);
    const std::span bytes(static_cast<const std::uint8_t*>(mapping) + sizeof header,
                          length - sizeof header);
    // No CacheView owns the mapping yet, so a refused entry has to be unmapped by hand.
    if (!Whole(header, bytes)) {
        ::munmap(mapping, length);
        return std::nullopt;
    }
    return CacheView(mapping, length, bytes);
}

bool DiskCache::Load(std::string_view name, std::vector<std::uint8_t>& bytes) const {
    // An entry of zero bytes still yields one empty span here; an empty list would count as a
    // refusal.
    const bool loaded = Load(name, [&bytes](std::size_t size) {
        bytes.resize(size);
        return std::vector<std::span<std::uint8_t>>{bytes};
    });
    // A failed read may have filled part of the buffer, so nothing of it is left for the caller.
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
    // The size is bounded to 1 GiB before place sees it, so a damaged header cannot ask for a huge
    // buffer. An entry shorter than head is refused, as the subtraction for rest would wrap
    // around.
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
    // place runs after head is filled but before the checksum is verified, so it must cope with
    // damaged values in head. For a 100-byte entry with a 16-byte head it is asked for 84.
    const auto parts = place(rest);
    std::uint64_t placed = 0;
    for (const auto part : parts) {
        placed += part.size();
    }
    if (parts.empty() || placed != rest) {
        return false;
    }
    // Failures are not tested in the loop: after a short read the stream stays failed, further
    // reads do nothing, and the return below refuses the entry.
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
    // Written as a subtraction because at + out.size() could overflow. With a size of 100, 20
    // bytes from 90 fail, since only 10 remain.
    if (at > size_ || out.size() > size_ - at) {
        return false;
    }
    std::size_t done = 0;
    while (done < out.size()) {
        // pread takes its own offset and leaves the descriptor's position alone, so concurrent
        // reads do not disturb each other. The offset skips the header and what has already
        // arrived.
        const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done,
                                    static_cast<off_t>(sizeof(Header) + at + done));
        // Zero means the file ended early and fails the read; an interrupted call is simply
        // repeated.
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
    // The file length must match exactly, so trailing bytes are refused as well as missing ones.
    const bool whole =
        ::pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
        header.magic == kMagic && ::fstat(fd, &status) == 0 &&
        static_cast<std::uint64_t>(status.st_size) == sizeof header + header.size;
    if (!whole) {
        ::close(fd);
        return nullptr;
    }
    // From here the EntryFile owns the descriptor, and the early returns below close it through
    // its destructor.
    auto file = std::make_unique<EntryFile>(fd, header.size);
    Checksum checksum(header.size);
    std::vector<std::uint8_t> piece(std::size_t{64} << 10);
    // Verifies in pieces of 64 KiB so the entry is never held whole: 100,000 bytes are read as
    // 65,536 and then 34,464.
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
    // Capturing parts by reference is enough, because produce is called before this Store returns.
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
    // An error here is not examined: if the folder is missing, opening the file below fails and
    // ends the store.
    std::filesystem::create_directories(path.parent_path(), error);
    // Written beside and renamed over, so a reader never meets half an entry; two writers of the
    // same entry at once, in two games or two threads of one, each rename a whole one.
    static std::atomic<unsigned> writes{0};
    // The process id keeps games apart and the counter keeps threads apart. Staying in the entry's
    // own folder lets the rename replace it in one step.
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
        // The size went into the header before any piece arrived, so a produce that hands over
        // more or less than it promised has its entry dropped.
        if (!out || written != size) {
            out.close();
            std::filesystem::remove(part, error);
            return;
        }
    }
    // The block above has ended by now, so the stream is closed and its buffer written out before
    // the entry gets its real name.
    std::filesystem::rename(part, path, error);
    if (error) {
        std::filesystem::remove(part, error);
    }
}

} // namespace app
