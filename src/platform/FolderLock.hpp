#pragma once

#include <filesystem>
#include <string>

namespace platform {

// A lock on a folder, held for as long as this object lives (and so for as long as the process
// runs): two copies of the game playing into one data folder would each save over the other's
// matches. The folder itself is locked (flock on it), so nothing is added to it, and a copy
// that ends in any way, even killed, lets it go.
class FolderLock {
public:
    // How taking the lock went.
    enum class State {
        Held,        // this process holds it
        HeldByOther, // another process holds it
        NotLocked,   // the folder could not be opened or locked (missing, or a file system
                     // without locks); the game goes on without the lock
    };

    FolderLock() = default;
    // Tries the lock without waiting.
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    // Why the lock is not held, in a few words; empty when it is.
    const std::string& reason() const { return reason_; }

private:
    int fd_ = -1;
    State state_ = State::NotLocked;
    std::string reason_;
};

} // namespace platform
