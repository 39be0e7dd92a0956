#pragma once

#include "platform/BackgroundFiles.hpp"
#include "platform/Error.hpp"

#include <atomic>

namespace rpstest {

// Files saved in the background on a disk that refuses every write while it is full, as a full
// or read-only disk would; the previous file stays whole.
class FullDisk : public platform::BackgroundFiles {
public:
    using platform::BackgroundFiles::BackgroundFiles;
    ~FullDisk() override { Finish(); }

    std::atomic<bool> full{false};

protected:
    void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        if (full) {
            throw platform::Error(path + ": cannot write: no space left on device");
        }
        platform::BackgroundFiles::WriteFile(path, bytes);
    }
};

} // namespace rpstest
