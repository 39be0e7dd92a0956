#pragma once

#include "platform/Files.hpp"

#include <map>
#include <mutex>
#include <optional>

namespace platform {

// Files for a data folder the game cannot write (a read-only or missing home): whatever the
// folder already holds is read as it is, and every save is kept in memory for the rest of the
// session instead, so the game plays on and shows what was played; nothing reaches the disk.
// With an empty folder (no home at all) nothing is read either.
class MemoryFiles : public Files {
public:
    using Files::Files;

    bool Exists(const std::string& path) const override;
    std::vector<std::uint8_t> ReadAll(const std::string& path, std::size_t maxBytes) const override;
    void ReplaceAtomically(const std::string& path, std::span<const std::uint8_t> bytes) override;
    // The file is no longer seen; on the disk it stays where it is, under its own name, which is
    // returned.
    std::string KeepAside(const std::string& path) override;

private:
    // What a path holds in memory: bytes saved this session, or nothing once moved aside.
    mutable std::mutex mutex_;
    std::map<std::string, std::optional<std::vector<std::uint8_t>>> kept_;
};

} // namespace platform
