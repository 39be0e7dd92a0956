/*
 * Walks the cache folder once, deleting other builds' entries and stale part files as it meets
 * them, and gathers the entries tagged keepTag with their sizes and times. That list is sorted and
 * trimmed only after the walk, when its total size is known. TagOf decides which names count as
 * entries at all.
 */
#include "platform/CacheSweep.hpp"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t kTagDigits = 8;

// The build tag at the end of an entry's name, or empty when it is named otherwise.
std::string_view TagOf(std::string_view name) {
    // The length test comes first so that the dash's index cannot wrap below zero: "ab-0123cdef"
    // has 11 characters, so the dash is expected at index 2.
    if (name.size() <= kTagDigits || name[name.size() - kTagDigits - 1] != '-') {
        return {};
    }
    const std::string_view tag = name.substr(name.size() - kTagDigits);
    const bool hex = std::all_of(tag.begin(), tag.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
    return hex ? tag : std::string_view();
}

struct Entry {
    std::filesystem::path path;
    std::uint64_t bytes = 0;
    std::int64_t lastUsed = 0; // seconds since the epoch
};

} // namespace

CacheSweep SweepCache(const std::filesystem::path& folder, std::string_view keepTag,
                      std::uint64_t maxBytes) {
    CacheSweep sweep;
    if (folder.empty()) {
        return sweep;
    }
    const auto remove = [&sweep](const std::filesystem::path& path, std::uint64_t bytes) {
        std::error_code error;
        // False also when the file is already gone, so the counts cover only what this sweep
        // removed itself.
        if (std::filesystem::remove(path, error)) {
            ++sweep.removedFiles;
            sweep.removedBytes += bytes;
            return true;
        }
        return false;
    };
    const std::int64_t now = std::time(nullptr);
    std::vector<Entry> kept;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        struct stat info {};
        // lstat does not follow a symbolic link, so links are skipped like directories.
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        const std::string name = it->path().filename().string();
        const auto bytes = static_cast<std::uint64_t>(info.st_size);
        // Reading an entry counts as using it, where the file system keeps access times.
        const std::int64_t used = std::max<std::int64_t>(info.st_mtime, info.st_atime);
        if (const auto part = name.find(".part-"); part != std::string::npos) {
            // The tag is sought before ".part-", and a leftover of any build qualifies, keepTag's
            // included.
            if (!TagOf(std::string_view(name).substr(0, part)).empty() &&
                now - info.st_mtime > kLeftoverSeconds) {
                remove(it->path(), bytes);
            }
            continue;
        }
        const std::string_view tag = TagOf(name);
        if (tag.empty()) {
            continue;
        }
        // Compared case-sensitively; an empty keepTag matches no entry, so every tagged one goes.
        if (tag != keepTag) {
            remove(it->path(), bytes);
            continue;
        }
        kept.push_back({it->path(), bytes, used});
        sweep.keptBytes += bytes;
    }
    std::sort(kept.begin(), kept.end(),
              [](const Entry& a, const Entry& b) { return a.lastUsed < b.lastUsed; });
    for (const Entry& entry : kept) {
        if (sweep.keptBytes <= maxBytes) {
            break;
        }
        // A failed removal leaves the total as it was, so the next oldest goes too. With 50, 30
        // and 40 bytes and a limit of 80, removing the 50 leaves 70 and ends the loop.
        if (remove(entry.path, entry.bytes)) {
            sweep.keptBytes -= entry.bytes;
        }
    }
    return sweep;
}

} // namespace platform
