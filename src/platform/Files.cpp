#include "platform/Files.hpp"

#include "platform/Error.hpp"
#include "platform/UserFolders.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string Reason() {
    return std::strerror(errno);
}

// Flushes a folder so that a rename inside it survives a power cut.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Closes a descriptor on every way out of a read.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// What stands at a path instead of a file, in the player's words.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a pipe";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "not a plain file";
}

} // namespace

Files::Files(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

std::string Files::PersistentDataPath() const {
    std::string path = dataDir_.string();
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

bool Files::Exists(const std::string& path) const {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::vector<std::uint8_t> Files::ReadAll(const std::string& path, std::size_t maxBytes) const {
    // Without blocking: opening a pipe that nobody writes to would otherwise wait for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        throw Error(path + ": cannot open for reading: " + Reason());
    }
    const Descriptor file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        throw Error(path + ": cannot read: " + Reason());
    }
    if (!S_ISREG(info.st_mode)) {
        throw Error(path + ": cannot read: it is " + KindOf(info.st_mode) + ", not a file");
    }
    const auto tooLong = [&] {
        return Error(path + ": cannot read: longer than " + std::to_string(maxBytes) +
                     " bytes, more than this file ever holds");
    };
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        throw tooLong();
    }
    // One byte past the bound tells a file that grew since fstat from one that fits.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > maxBytes) {
                throw tooLong();
            }
            bytes.resize(std::min(maxBytes + 1, bytes.size() * 2));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw Error(path + ": cannot read: " + Reason());
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (done > maxBytes) {
        throw tooLong();
    }
    bytes.resize(done);
    return bytes;
}

int Files::Create(const std::string& path) {
    // Exclusive and without following links, so that a link or file planted at this name is
    // never written through.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw Error(path + ": cannot create: " + Reason());
    }
    return fd;
}

void Files::WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    const int fd = Create(path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const std::string why = Reason();
            ::close(fd);
            throw Error(path + ": cannot write: " + why);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const std::string why = Reason();
        ::close(fd);
        throw Error(path + ": cannot flush: " + why);
    }
    if (::close(fd) != 0) {
        throw Error(path + ": cannot close: " + Reason());
    }
}

void Files::Rename(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        throw Error(to + ": cannot replace: " + Reason());
    }
}

void Files::ReplaceAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ec);
    }
    const std::string temporary = path + ".new";
    // The leftover of a save that was killed, or something planted there: the new file is made
    // afresh in its place.
    struct stat leftover {};
    if (::lstat(temporary.c_str(), &leftover) == 0 && ::unlink(temporary.c_str()) != 0) {
        throw Error(temporary + ": cannot remove what an earlier save left: " + Reason());
    }
    try {
        WriteFile(temporary, bytes);
        Rename(temporary, path);
    } catch (...) {
        std::filesystem::remove(temporary, ec);
        throw;
    }
    SyncFolder(target.has_parent_path() ? target.parent_path() : ".");
}

std::string Files::KeepAside(const std::string& path) {
    for (int n = 1;; ++n) {
        std::string aside = path + ".damaged";
        if (n > 1) {
            aside += "-" + std::to_string(n);
        }
        if (Exists(aside)) {
            continue;
        }
        Rename(path, aside);
        return aside;
    }
}

bool Files::LastReplacementFailed(const std::string& /*path*/) const {
    return false;
}

std::filesystem::path DefaultDataDir() {
    // The per-user data folder of the XDG layout, which SDL's preference path also uses.
    const std::filesystem::path base = DataHome();
    return base.empty() ? base : base / "rps-duel";
}

} // namespace platform
