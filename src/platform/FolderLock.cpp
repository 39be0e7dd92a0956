/*
 * Takes an exclusive flock on a directory's descriptor and ties it to one object: a move hands the
 * descriptor on, and destroying the holder closes it, which ends the lock.
 */
#include "platform/FolderLock.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace platform {

FolderLock::FolderLock(const std::filesystem::path& folder) {
    // Without O_CLOEXEC a program started from this process would inherit the descriptor and could
    // keep the folder locked after this object is gone.
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        reason_ = std::strerror(errno);
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
        return;
    }
    // Copied before close, which may overwrite errno.
    const int error = errno;
    state_ = error == EWOULDBLOCK ? State::HeldByOther : State::NotLocked;
    reason_ = error == EWOULDBLOCK ? "in use by another process" : std::strerror(error);
    ::close(fd_);
    fd_ = -1;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), state_(std::exchange(other.state_, State::NotLocked)),
      reason_(std::move(other.reason_)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::NotLocked);
        reason_ = std::move(other.reason_);
    }
    return *this;
}

} // namespace platform
