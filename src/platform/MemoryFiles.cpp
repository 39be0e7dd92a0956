/*
 * Lays an in-memory map over the disk reads of Files: a path found in kept_ is answered from
 * there, and other paths fall through to the folder. The mutex guards just the map, so disk reads
 * run without it.
 */
#include "platform/MemoryFiles.hpp"

#include "platform/Error.hpp"

namespace platform {

bool MemoryFiles::Exists(const std::string& path) const {
    {
        const std::lock_guard lock(mutex_);
        if (auto it = kept_.find(path); it != kept_.end()) {
            // An entry without bytes marks a path moved aside, and hides a file still on the disk.
            return it->second.has_value();
        }
    }
    // With no folder at all there is nothing to read through to.
    return !PersistentDataPath().empty() && Files::Exists(path);
}

std::vector<std::uint8_t> MemoryFiles::ReadAll(const std::string& path,
                                               std::size_t maxBytes) const {
    {
        const std::lock_guard lock(mutex_);
        if (auto it = kept_.find(path); it != kept_.end()) {
            if (!it->second) {
                throw Error(path + ": cannot open for reading: it was moved aside");
            }
            // The limit is inclusive: with maxBytes 4, four bytes are returned and five throw.
            if (it->second->size() > maxBytes) {
                throw Error(path + ": cannot read: longer than " + std::to_string(maxBytes) +
                            " bytes, more than this file ever holds");
            }
            return *it->second;
        }
    }
    if (PersistentDataPath().empty()) {
        throw Error(path + ": cannot open for reading: there is no data folder");
    }
    return Files::ReadAll(path, maxBytes);
}

void MemoryFiles::ReplaceAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::lock_guard lock(mutex_);
    // Also replaces a moved-aside mark, so the path exists again.
    kept_[path] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::string MemoryFiles::KeepAside(const std::string& path) {
    const std::lock_guard lock(mutex_);
    kept_[path] = std::nullopt;
    return path;
}

} // namespace platform
