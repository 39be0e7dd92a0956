#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The per-user cache folder of the XDG layout for this game ($XDG_CACHE_HOME/rps-duel, else
// ~/.cache/rps-duel); empty when neither is known, and then nothing is cached on disk.
std::filesystem::path DefaultCacheDir();

// The 8 hexadecimal digits that end every entry's name, from the program's version: a new build
// never meets an old entry.
std::string BuildTag();

// The most the cache folder keeps; past it the entries least lately used go.
inline constexpr std::uint64_t kCacheBoundBytes = std::uint64_t{64} << 20;

// Removes from the cache folder the entries of other versions, the leftovers of cut-off writes
// and, past kCacheBoundBytes, the entries least lately used (platform::SweepCache). Takes a
// while on a full folder: run it on a thread of its own.
void KeepCacheInBounds(const std::filesystem::path& folder);

// A text's bytes, to take its Fingerprint.
std::span<const std::uint8_t> Bytes(std::string_view text);

// A 64-bit fingerprint of some bytes (FNV-1a), for naming cache entries by their source.
std::uint64_t Fingerprint(std::span<const std::uint8_t> bytes, std::uint64_t seed = 0);

// An entry of the disk cache kept open and read where it lies, piece by piece, such as music
// streamed as it plays.
class EntryFile {
public:
    EntryFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    ~EntryFile();
    EntryFile(const EntryFile&) = delete;
    EntryFile& operator=(const EntryFile&) = delete;

    // The entry's size in bytes (its own bytes, not the file's).
    std::uint64_t size() const { return size_; }
    // Reads out.size() bytes from `at` within the entry; false when the file no longer holds
    // them. Safe from any thread.
    bool Read(std::uint64_t at, std::span<std::uint8_t> out) const;

private:
    int fd_;
    std::uint64_t size_;
};

// A cache entry's bytes, read in place from the file's memory mapping: no copy is made of
// them, and they stay valid as long as the view lives.
class CacheView {
public:
    CacheView() = default;
    CacheView(const void* mapping, std::size_t mappedBytes, std::span<const std::uint8_t> bytes);
    CacheView(CacheView&& other) noexcept;
    CacheView& operator=(CacheView&& other) noexcept;
    CacheView(const CacheView&) = delete;
    CacheView& operator=(const CacheView&) = delete;
    ~CacheView();

    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    void Release();
    const void* mapping_ = nullptr;
    std::size_t mappedBytes_ = 0;
    std::span<const std::uint8_t> bytes_;
};

// Things the game makes at start-up (rasters, sounds), kept on disk between runs so that a later
// launch makes none of them again. Every entry's name carries the program's version, so a new
// build never meets an old entry; an entry that is damaged (cut short, checksum off) is ignored,
// and the caller's Store rewrites it. Failing to store only means the next run makes it again,
// so it is not reported.
class DiskCache {
public:
    // folder empty: a cache that holds nothing. The folder is made on the first store.
    explicit DiskCache(std::filesystem::path folder);

    // Where the bytes of an entry of `size` bytes go, in order; the spans add up to size, or
    // there are none to refuse it.
    using Place = std::function<std::vector<std::span<std::uint8_t>>(std::size_t size)>;

    // The bytes kept under name ("kind/what"), or false when there are none or they are damaged.
    bool Load(std::string_view name, std::vector<std::uint8_t>& bytes) const;
    // The same read straight into the caller's buffers, so that a raster or a sound of
    // megabytes is never held twice; false when there is none, it is damaged (the buffers may
    // then hold part of it) or place refuses it.
    bool Load(std::string_view name, const Place& place) const;
    // The same with the entry's first head.size() bytes read into head before place is asked
    // for the rest, so that it can size its buffers by what they say.
    bool Load(std::string_view name, std::span<std::uint8_t> head, const Place& place) const;
    // The entry opened to be read as it is used, checked whole first; nullptr when there is
    // none or it is damaged.
    std::unique_ptr<EntryFile> Open(std::string_view name) const;
    // The same bytes in place, as a view of the file; nothing when there are none or they are
    // damaged.
    std::optional<CacheView> Map(std::string_view name) const;
    void Store(std::string_view name, std::span<const std::uint8_t> bytes) const;
    // Stores the parts one after the other as one entry, without joining them first.
    void Store(std::string_view name,
               std::initializer_list<std::span<const std::uint8_t>> parts) const;
    // Stores an entry of `size` bytes that `produce` hands over piece by piece, in order, to the
    // function it is given: a converted copy of a large raster is never made whole. Where the
    // entry cannot be written, produce is not called at all; if it throws, the half-written entry
    // is removed and the exception goes on to the caller.
    using Sink = std::function<void(std::span<const std::uint8_t>)>;
    void Store(std::string_view name, std::uint64_t size,
               const std::function<void(const Sink&)>& produce) const;
    // Where an entry lives, empty for a cache that holds nothing; for tests.
    std::filesystem::path EntryPath(std::string_view name) const;

private:
    std::filesystem::path folder_;
};

} // namespace app
