#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace platform {

// What a sweep of the cache folder did.
struct CacheSweep {
    int removedFiles = 0;
    std::uint64_t removedBytes = 0;
    std::uint64_t keptBytes = 0; // what the folder's entries take afterwards
};

// How long a half-written entry may lie before it counts as the leftover of a write that was cut
// off (a killed game) rather than one going on now.
inline constexpr std::int64_t kLeftoverSeconds = 3600;

// Keeps a cache folder whose entries are named "…-TAG", TAG being 8 hexadecimal digits that say
// which build made them: removes every entry of another build (they are never read again),
// every leftover of a write cut off more than kLeftoverSeconds ago (named "…-TAG.part-…"), and
// then the entries least lately used until the rest takes at most maxBytes. Files named
// otherwise are left alone. Errors are ignored: a file that cannot be removed stays, and the
// next sweep tries again. Safe while the game reads and writes the folder: an entry removed
// under a reader stays readable to it, and one removed too early is made again.
CacheSweep SweepCache(const std::filesystem::path& folder, std::string_view keepTag,
                      std::uint64_t maxBytes);

} // namespace platform
